/*
 * Writes one short text file into the program directory for each entry of kMacTemplates, saying
 * which part of the Macintosh player it takes the place of. MakeMacFiles goes through the table in
 * order and stops at the first write that fails, without removing the files already written.
 */
#include "mac/MakeMacFiles.h"

#include "ContentFile.h"

namespace content {
namespace {

// The files a Macintosh card export copies beside the card, and what each stands for.
struct MacTemplate {
  const char* file;
  const char* standsFor;
};

constexpr MacTemplate kMacTemplates[] = {
    {"macplppc.bin", "the Macintosh card player's data part, the head of the floppy's !DOUBLE-.CLI"},
    {"DESKTOP2.BIN", "the resource part of the floppy's desktop file, RESOURCE.FRK\\DESKTOP"},
    {"MACPL68K.bin", "the Macintosh card player's resource part, RESOURCE.FRK\\!DOUBLE-.CLI"},
    {"FINDER.BIN", "the floppy's Finder information (file types and long names), FINDER.DAT"},
    {"DESKTOP1.BIN", "the floppy's desktop file, DESKTOP"},
};

// `standsFor` is set in the middle of a sentence, so table entries begin in lower case and carry
// no full stop.
std::string StandInText(const MacTemplate& t) {
  return std::string("Mirabel stand-in: ") + t.file + "\r\n" +
         "This file stands for " + t.standsFor + ".\r\n" +
         "The Macintosh card player is not part of Mirabel. A Macintosh card saved with\r\n"
         "this program folder holds the card itself, but carries this text where the\r\n"
         "player would be, so it does not run on a Macintosh.\r\n";
}

}  // namespace

bool MakeMacFiles(const std::filesystem::path& programDir, std::string& error) {
  for (const MacTemplate& t : kMacTemplates) {
    if (!WriteContentFile(programDir / t.file, StandInText(t), error)) return false;
  }
  return true;
}

}  // namespace content
