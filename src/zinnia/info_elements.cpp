/*
 * Prints the elements of a card held by HeadlessCard, either as members of the JSON object that
 * the info command has open or as a plain table. Both printers follow two chains through the
 * state, m_pNext for the element list and m_pNextEditable for the editable ones, and identify an
 * element by the id RecordId finds for its record. Both end with the outcome of loading, taken
 * from LoadMessage.
 */
#include "zinnia/info_elements.h"

#include "zinnia/text_output.h"

#include "card/BaseData.h"
#include "card/CardTypes.h"
#include "card/ElementBlocks.h"

#include <cstdio>
#include <string>

namespace zinnia {
namespace {

// A null pointer becomes a bare null, while an empty string stays a quoted empty string, so the
// reader can tell the two apart.
std::string JsonOrNull(const char* psz) { return psz ? JsonString(psz) : "null"; }

// The id is left unquoted, as a JSON number; an element whose record is not found in the index
// gives -1.
std::string IdOrNull(const HeadlessCard& card, const CBaseData* p) {
  return p ? std::to_string(card.RecordId(p->m_pAtom)) : "null";
}

// The "?" keeps a null pointer from reaching JsonString or %s when the type has no entry.
const char* ClassName(WORD type) {
  const AtomTypeInfo* info = GetAtomTypeInfo(type);
  return info ? info->className : "?";
}

}  // namespace

void PrintElementsJson(const HeadlessCard& card) {
  const CCardEditState& s = card.State();
  std::printf("  \"elements\": [");
  bool first = true;
  for (const CBaseData* p = s.m_pFirst; p; p = p->m_pNext) {
    // The strings built for this call live until the whole statement ends, so their c_str()
    // pointers are valid while printf reads them.
    std::printf(
        "%s\n    { \"id\": %d, \"type\": %u, \"class\": %s, \"start_ms\": %ld, "
        "\"duration_ms\": %ld, \"rect\": [%d, %d, %d, %d], \"edit_items\": %u, \"name\": %s, "
        "\"prompt\": %s, \"run_head\": %s, \"palette_owner\": %s,\n      \"blocks\": [",
        first ? "" : ",", card.RecordId(p->m_pAtom), p->m_nType, JsonString(ClassName(p->m_nType)).c_str(),
        long(p->m_lStartTime), long(p->m_lDuration), p->m_rect.left, p->m_rect.top, p->m_rect.right,
        p->m_rect.bottom, p->m_nEditItems, JsonOrNull(p->m_pszName.get()).c_str(),
        JsonOrNull(p->m_pszPrompt.get()).c_str(), IdOrNull(card, p->m_pFirstAtTime).c_str(),
        IdOrNull(card, p->m_pPaletteOwner).c_str());
    first = false;
    bool firstBlock = true;
    for (const ElementBlock& b : ListElementBlocks(p)) {
      std::printf("%s{\"role\": %s, \"size\": %lu, \"offset\": %lu}", firstBlock ? "" : ", ",
                  JsonString(b.role).c_str(), (unsigned long)b.size, (unsigned long)b.offset);
      firstBlock = false;
    }
    std::printf("] }");
  }
  // When no element was printed, first is still true and the array closes as [].
  std::printf("%s],\n  \"editable\": [", first ? "" : "\n  ");
  for (const CBaseData* p = s.m_pFirstEditable; p; p = p->m_pNextEditable)
    std::printf("%s%d", p == s.m_pFirstEditable ? "" : ", ", card.RecordId(p->m_pAtom));
  std::printf("],\n");
  const std::string message = card.LoadMessage();
  if (message.empty())
    std::printf("  \"load\": { \"ok\": true, \"message\": null }\n");
  else
    std::printf("  \"load\": { \"ok\": false, \"message\": %s }\n", JsonString(message).c_str());
}

void PrintElementTable(const HeadlessCard& card) {
  const CCardEditState& s = card.State();
  std::printf("\n%5s  %-22s %9s %9s  %-20s %5s %5s %5s  %s\n", "id", "class", "start/ms",
              "length/ms", "rect (l,t,r,b)", "items", "run", "pal", "name");
  for (const CBaseData* p = s.m_pFirst; p; p = p->m_pNext) {
    // Large enough for any four 32-bit values: 4 times 11 characters, 3 commas and the closing
    // zero make 48.
    char rect[48];
    std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", p->m_rect.left, p->m_rect.top, p->m_rect.right,
                  p->m_rect.bottom);
    // A missing name prints as an empty pair of quotes here, where the JSON form gives null; a
    // missing palette owner prints as "-".
    std::printf("%5d  %-22s %9ld %9ld  %-20s %5u %5s %5s  \"%s\"\n", card.RecordId(p->m_pAtom),
                ClassName(p->m_nType), long(p->m_lStartTime), long(p->m_lDuration), rect,
                p->m_nEditItems, IdOrNull(card, p->m_pFirstAtTime).c_str(),
                p->m_pPaletteOwner ? IdOrNull(card, p->m_pPaletteOwner).c_str() : "-",
                p->m_pszName ? Printable(p->m_pszName.get()).c_str() : "");
  }
  std::printf("editable     ");
  for (const CBaseData* p = s.m_pFirstEditable; p; p = p->m_pNextEditable)
    std::printf(" %d", card.RecordId(p->m_pAtom));
  const std::string message = card.LoadMessage();
  std::printf("\nopens        %s\n", message.empty() ? "yes" : ("no: " + Printable(message)).c_str());
}

}  // namespace zinnia
