// zinnia info [--json] CARD: where the card was found, its header and its records.
#include "zinnia/commands.h"
#include "zinnia/info_elements.h"
#include "zinnia/text_output.h"

#include "card/AtomCursor.h"
#include "card/CardFile.h"
#include "card/CardFormatError.h"
#include "card/CardTypes.h"

#include <win16/dos_paths.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zinnia {
namespace {

// One index record, flattened for printing. The label is a copy, so the lines do not depend on the
// cursor that produced them.
struct AtomLine {
  DWORD id;
  DWORD offset;  // absolute in the file
  WORD type;
  LONG startTicks;
  WORD payloadLength;
  WORD step;
  std::string label;
  bool complete;
};

// The name comes as a pointer and a length; the length alone decides where it ends, so no
// terminating zero is needed.
std::string CardNameOf(const CCardFile& card) {
  UINT n = 0;
  const BYTE* p = card.GetCardName(&n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Walks the index once and returns a line for each record the cursor delivers, incomplete ones
// included. The card must be loaded and trailing must not be null.
std::vector<AtomLine> ListAtoms(const CCardFile& card, DWORD* trailing) {
  std::vector<AtomLine> lines;
  CAtomCursor cursor = card.Atoms();
  ATOMRECORD rec;
  // Record ids count every record from 100, as the loader numbers them.
  for (DWORD id = 100; cursor.Next(rec); ++id) {
    // A record's lOffset counts from the start of the card, so GetStart() is added: with the card
    // at 1000 in its file, a record at 32 is listed at 1032.
    lines.push_back({id, card.GetStart() + rec.lOffset, rec.nType, rec.lStartTicks,
                     rec.nPayloadLength, rec.nStep,
                     rec.pLabel ? std::string(reinterpret_cast<const char*>(rec.pLabel), rec.nLabelLength)
                                : std::string(),
                     bool(rec.bComplete)});
  }
  *trailing = cursor.TrailingBytes();
  // The trailing byte count is taken after the loop, when the cursor has stopped and knows what
  // was left over.
  return lines;
}

// Prints one JSON object, also for a card that did not load: the header is then null and the atoms
// array is empty, because the caller lists no records. The elements part is printed in either
// case.
void PrintJson(const CCardFile& card, bool loaded, const std::vector<AtomLine>& atoms,
               const HeadlessCard& elements) {
  const char* container = CardContainerName(card.GetContainer());
  std::printf("{\n  \"container\": %s,\n", container ? JsonString(container).c_str() : "null");
  std::printf("  \"card_file\": %s,\n",
              card.GetFileName()[0] ? JsonString(card.GetFileName()).c_str() : "null");
  // A null start keeps "no container found" apart from a card that starts at offset 0.
  if (card.GetContainer() != CARD_CONTAINER_NONE)
    std::printf("  \"start\": %lu,\n", (unsigned long)card.GetStart());
  else
    std::printf("  \"start\": null,\n");
  if (loaded) {
    BLOCKREF bg = card.GetBackground();
    std::printf(
        "  \"header\": { \"version\": %u, \"value2\": %u, \"height\": %u, \"width\": %u,\n"
        "              \"index_length\": %lu, \"background\": {\"size\": %lu, \"offset\": %lu},\n"
        "              \"value20\": %lu, \"value24\": %lu, \"name\": %s },\n",
        card.GetHeaderWord(CARDHDR_VERSION), card.GetHeaderWord(CARDHDR_VALUE2),
        card.GetHeaderWord(CARDHDR_HEIGHT), card.GetHeaderWord(CARDHDR_WIDTH),
        (unsigned long)card.GetIndexLength(), (unsigned long)bg.size, (unsigned long)bg.offset,
        (unsigned long)card.GetHeaderLong(CARDHDR_VALUE20),
        (unsigned long)card.GetHeaderLong(CARDHDR_VALUE24), JsonString(CardNameOf(card)).c_str());
  } else {
    std::printf("  \"header\": null,\n");
  }
  std::printf("  \"atoms\": [");
  for (size_t i = 0; i < atoms.size(); ++i) {
    const AtomLine& a = atoms[i];
    // The comma goes in front of each record but the first, so none is left hanging after the
    // last.
    std::printf(
        "%s\n    { \"id\": %lu, \"offset\": %lu, \"type\": %u, \"start_ticks\": %ld, "
        "\"payload_length\": %u, \"step\": %u, \"label\": %s }",
        i ? "," : "", (unsigned long)a.id, (unsigned long)a.offset, a.type, (long)a.startTicks,
        a.payloadLength, a.step, JsonString(a.label).c_str());
  }
  // An empty list closes at once as []; otherwise the bracket goes on a line of its own.
  std::printf("%s],\n", atoms.empty() ? "" : "\n  ");
  // Adds the elements, editable and load members. The load member ends without a comma, so this
  // call has to stay the last one before the closing brace.
  PrintElementsJson(elements);
  std::printf("}\n");
}

// Expects a loaded card: the header fields are read without the check that PrintJson makes.
void PrintPlain(const CCardFile& card, const std::vector<AtomLine>& atoms, DWORD trailing) {
  BLOCKREF bg = card.GetBackground();
  std::printf("container     %s\n", CardContainerName(card.GetContainer()));
  std::printf("card file     %s\n", card.GetFileName());
  std::printf("start         %lu\n", (unsigned long)card.GetStart());
  std::printf("name          \"%s\"\n", Printable(CardNameOf(card)).c_str());
  std::printf("version       %u\n", card.GetHeaderWord(CARDHDR_VERSION));
  std::printf("size          %u x %u (width x height)\n", card.GetHeaderWord(CARDHDR_WIDTH),
              card.GetHeaderWord(CARDHDR_HEIGHT));
  std::printf("index length  %lu\n", (unsigned long)card.GetIndexLength());
  if (IsNoBlock(bg))
    std::printf("background    none\n");
  else
    std::printf("background    %lu bytes at %lu\n", (unsigned long)bg.size, (unsigned long)bg.offset);
  std::printf("value 2       %u\n", card.GetHeaderWord(CARDHDR_VALUE2));
  std::printf("value 20      %lu\n", (unsigned long)card.GetHeaderLong(CARDHDR_VALUE20));
  std::printf("value 24      %lu\n", (unsigned long)card.GetHeaderLong(CARDHDR_VALUE24));
  std::printf("records       %zu\n\n", atoms.size());
  std::printf("%5s %8s  %-22s %11s %11s %7s %6s  %s\n", "id", "offset", "type", "start/ticks",
              "start/ms", "payload", "step", "label");
  for (const AtomLine& a : atoms) {
    // A type without an entry gives null here; its row then shows the number followed by
    // "(skipped)".
    const AtomTypeInfo* info = GetAtomTypeInfo(a.type);
    std::string type = std::to_string(a.type) + " " + (info ? info->name : "(skipped)");
    // The start time is shown twice, in ticks as the record holds it and in milliseconds through
    // TicksToMs. An incomplete record still gets its row, with a note at the end.
    std::printf("%5lu %8lu  %-22s %11ld %11ld %7u %6u  \"%s\"%s\n", (unsigned long)a.id,
                (unsigned long)a.offset, type.c_str(), (long)a.startTicks,
                (long)TicksToMs(a.startTicks), a.payloadLength, a.step, Printable(a.label).c_str(),
                a.complete ? "" : "  (payload runs past the index: skipped)");
  }
  if (trailing)
    std::printf("%lu bytes at the end of the index are too short for a record\n",
                (unsigned long)trailing);
}

}  // namespace

// Returns 2 for a mistake in the arguments, 1 when the name has no DOS path or the card does not
// load, and 0 otherwise. The card is opened twice: CCardFile supplies the header and records,
// HeadlessCard the elements.
int RunInfoCommand(const std::vector<std::string>& args) {
  bool json = false;
  std::string path;
  // The option may stand before or after the card. A lone "-" is too short to count as an option
  // and is taken as the card's name.
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "zinnia info: unknown option '%s'\nusage: zinnia info [--json] CARD\n",
                   a.c_str());
      return 2;
    } else if (path.empty()) {
      path = a;
    } else {
      std::fprintf(stderr, "zinnia info: one CARD only\nusage: zinnia info [--json] CARD\n");
      return 2;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: zinnia info [--json] CARD\n");
    return 2;
  }

  std::string dosPath;
  if (!platform::ArgumentToDosPath(path, dosPath)) {
    std::fprintf(stderr, "zinnia: %s\n", NoDosPath(path).c_str());
    return 1;
  }
  CCardFile card;
  const bool loaded = card.Load(dosPath.c_str(), 0, FALSE);
  std::vector<AtomLine> atoms;
  DWORD trailing = 0;
  // Records are listed only from a loaded card; otherwise atoms stays empty and trailing stays 0.
  if (loaded) atoms = ListAtoms(card, &trailing);
  // The elements as the card editor builds them, with its own loading code.
  HeadlessCard elements;
  // The result is not needed here: the state keeps the reason for a failure, and both element
  // printers show it as the load message.
  elements.Load(dosPath);

  // With --json the object is printed even when the card did not load, and the status is still 1.
  // The plain form then prints nothing to standard output, only the message on standard error.
  if (json) {
    PrintJson(card, loaded, atoms, elements);
  } else if (loaded) {
    PrintPlain(card, atoms, trailing);
    PrintElementTable(elements);
  }
  if (!loaded) {
    // The message box text on one line, then what was wrong.
    std::string message;
    for (const char* p = kCardFormatErrorText; *p; ++p) {
      // Looking at p[1] stays inside the text, since *p is not its closing zero. "a\n b" becomes
      // "a b", while a line break with no blank after it is kept.
      if (*p == '\n' && p[1] == ' ') continue;  // the line break and its indent become one blank
      message += *p;
    }
    std::fprintf(stderr, "zinnia: %s (%s)\n", message.c_str(), card.GetFailureReason().c_str());
    return 1;
  }
  return 0;
}

}  // namespace zinnia
