// zinnia personalize CARD [--picture K=FILE[@X,Y][,fit]] [--text K=TEXT] ...
//                         [--render K=OUT.png] (--save-card OUT.zna | ...)
// The card editor's own element code without a window: a picture item takes FILE as
// Choose would (the chooser and "Pick Area" answered from the argument), a text item
// takes TEXT as typing it would; --render writes the personalized card as the editor
// shows it at item K; the save options write it with the editor's card writer.
#include "zinnia/commands.h"
#include "zinnia/save_card.h"
#include "zinnia/png_output.h"
#include "zinnia/text_output.h"

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/CardFormatError.h"
#include "card/MovieData.h"
#include "card/PictureEdit.h"
#include "card/TextData.h"
#include "common/Dib.h"
#include "common/Registry.h"
#include "shell/CardFonts.h"

#include <win16/dos_paths.h>
#include <win16/gdi.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zinnia {
namespace {

// The size of the area composed for --render and of the PNG written from it; both must agree.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
const char kPersonalizeUsage[] =
    "usage: zinnia personalize CARD [--picture K=FILE[@X,Y][,fit]] [--text K=TEXT]\n"
    "                          [--render K=OUT.png]\n"
    "                          (--save-win OUT.exe | --save-mac PATH.MAC | --save-card OUT.zna)\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "zinnia personalize: %s\n%s", why.c_str(), kPersonalizeUsage);
  return 2;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "zinnia: %s\n", why.c_str());
  return 1;
}

// One --picture or --text, in the order given.
struct Change {
  // With bPicture and bMovie both false the change is a text. At most one of them is set.
  bool bPicture = false;
  bool bMovie = false;  // --movie: value is the movie file (DOS path)
  WORD nItem = 0;
  std::string value;  // the file (DOS path) or the text
  // The picked point and the fit flag; only --picture fills them in.
  int x = 0, y = 0;
  bool bFit = false;
};

// The editor without its windows: Choose's questions answered by the change at hand.
class PersonalizeState : public CCardEditState {
 public:
  // Not owned: points into the list of changes, and only while ChoosePicture runs. When it is
  // null, both questions below are answered FALSE.
  const Change* m_pChange = nullptr;
  // Takes the text a message box would show, so that the command can print it and stop.
  std::string m_error;

  BOOL ChoosePictureFile(LPSTR pszPath, UINT cbPath) override {
    // The terminating zero has to fit too: a path of 260 characters needs 261 bytes. A longer one
    // is answered FALSE instead of being cut to another file's name.
    if (!m_pChange || m_pChange->value.size() + 1 > cbPath) return FALSE;
    std::memcpy(pszPath, m_pChange->value.c_str(), m_pChange->value.size() + 1);
    return TRUE;
  }
  BOOL PickPictureArea(const CDib*, int, int, int* pnX, int* pnY, BOOL* pbScaled) override {
    if (!m_pChange) return FALSE;
    *pnX = m_pChange->x;
    *pnY = m_pChange->y;
    *pbScaled = m_pChange->bFit;
    return TRUE;
  }
  void ShowPictureError(LPCSTR pszText, LPCSTR) override { m_error = pszText; }
};

// The upper limit is the largest WORD, so the cast loses nothing. On failure pnItem is left as it
// was.
bool ParseItem(const std::string& s, WORD* pnItem) {
  int64_t n = 0;
  if (!ParseNumber(s, 0, 65535, n)) return false;
  *pnItem = WORD(n);
  return true;
}

// K=FILE[@X,Y][,fit]
bool ParsePicture(const std::string& arg, Change* c, std::string* pError) {
  // "3=photo.bmp@10,20,fit" is taken apart from both ends: item 3 up to the first '=', then
  // ",fit", then the point 10,20, which leaves "photo.bmp". Later '=' signs stay in the file name.
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || !ParseItem(arg.substr(0, eq), &c->nItem)) {
    *pError = "--picture needs K=FILE";
    return false;
  }
  std::string file = arg.substr(eq + 1);
  // Has to go before the point is read, or ",fit" would end up in Y. An argument of just ",fit" is
  // kept as a file name.
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ",fit") == 0) {
    c->bFit = true;
    file.resize(file.size() - 4);
  }
  const size_t at = file.rfind('@');
  if (at != std::string::npos) {
    const std::string point = file.substr(at + 1);
    const size_t comma = point.find(',');
    int64_t x = 0, y = 0;
    if (comma == std::string::npos || !ParseNumber(point.substr(0, comma), INT16_MIN, INT16_MAX, x) ||
        !ParseNumber(point.substr(comma + 1), INT16_MIN, INT16_MAX, y)) {
      *pError = "bad picked point in '" + arg + "'";
      return false;
    }
    c->x = int(x);
    c->y = int(y);
    file.resize(at);
  }
  if (file.empty()) {
    *pError = "--picture needs K=FILE";
    return false;
  }
  if (!platform::ArgumentToDosPath(file, c->value)) {
    *pError = file + " is on no DOS drive";
    return false;
  }
  c->bPicture = true;
  return true;
}

// What typing leaves in the edit control: each line break a carriage return and a
// line feed.
std::string AsTyped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropping every carriage return first makes "a\nb" and "a\r\nb" come out the same, without
    // doubled returns.
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += "\r\n";
    else out += text[i];
  }
  return out;
}

// Makes one item current as moving through the editor does. The old element ends its edit while it
// is still current, and the new one's palette is in force before its edit begins. An element
// without a palette keeps the one already set.
void GoToItem(CCardEditState& s, CBaseData* pElement, WORD nItem) {
  if (s.m_pCurrent) s.m_pCurrent->EndEdit(END_EDIT_MOVING);
  s.m_pCurrent = pElement;
  s.m_nCurrentItem = nItem;
  if (HPALETTE hPalette = CCardEditState::ItemPalette(pElement)) SetCurrentPalette(hPalette);
  pElement->BeginEdit(nItem);
}

// Item K: the element reached from the first item by K presses of Next Item.
bool FindItem(const CCardEditState& s, WORD nItem, CBaseData** ppElement, WORD* pnItem) {
  // K counts from 0, so item 0 is the first editable one and item 2 takes two steps. Since an
  // element can hold several items, the position is a pair of element and item number. On failure
  // the outputs are left untouched.
  CBaseData* p = s.m_pFirstEditable;
  WORD n = 0;
  if (!p) return false;
  for (WORD k = 0; k < nItem; ++k)
    if (!CCardEditState::NextItem(p, n, &p, &n)) return false;
  *ppElement = p;
  *pnItem = n;
  return true;
}

// The program folder: where this program lies.
std::string ProgramFolderHost() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string host(buf, size_t(n));
  // Cuts after the last slash and keeps it: "/opt/tools/zinnia" becomes "/opt/tools/".
  host.resize(host.rfind('/') + 1);
  return host;
}

// The same as a DOS path, ending in a backslash.
std::string ProgramFolder() {
  const std::string host = ProgramFolderHost();
  if (host.empty()) return std::string();
  std::string dos;
  if (!platform::ArgumentToDosPath(host, dos)) return std::string();
  if (!dos.empty() && dos.back() != '\\') dos += '\\';
  return dos;
}

// Only the card fonts of the faces the changed texts use are added.
void AddFontsOf(const std::set<std::string>& faces) {
  if (faces.empty()) return;
  const std::string folder = ProgramFolder();
  // The table ends at the entry whose face is null.
  for (const CardFont* f = kCardFonts; f->pszFace; ++f) {
    if (faces.count(f->pszFace)) AddFontResource((folder + "fonts\\" + f->pszFile).c_str());
  }
}

bool WriteCardPng(const CDib& picture, const std::string& dosPath, std::string& error) {
  // Starts out black, so a picture smaller than the card leaves black at the right and at the
  // bottom.
  std::vector<uint32_t> pixels(size_t(kCardWidth) * kCardHeight, 0);
  for (int y = 0; y < kCardHeight && y < picture.Height(); ++y) {
    // The rows are stored bottom up and the PNG runs top down: with 480 rows, y 0 takes row 479
    // and y 479 takes row 0.
    const BYTE* row = picture.Row(picture.Height() - 1 - y);
    for (int x = 0; x < kCardWidth && x < picture.Width(); ++x) {
      // Each byte is an index into the colour table, so the caller must have checked that pColors
      // is not null.
      const RGBQUAD c = picture.pColors[row[x]];
      // Packs the colour as WriteRgbPng unpacks it: red 0x12, green 0x34 and blue 0x56 make
      // 0x123456.
      pixels[size_t(y) * kCardWidth + x] = (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
    }
  }
  return WriteRgbPng(dosPath, kCardWidth, kCardHeight, pixels, error);
}

}  // namespace

// Checks the whole command line before loading the card, then works in fixed phases: fonts,
// changes, renders, save. Renders and the save thus show all changes, wherever their options
// stood. The first failure sets status, which makes the later phases pass, but the cleanup at the
// end still runs.
int RunPersonalizeCommand(const std::vector<std::string>& args) {
  std::string card, save, savePath;
  // Each --render K=OUT.png, in the order given.
  std::vector<std::pair<WORD, std::string>> renders;
  std::vector<Change> changes;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool bValue = a == "--picture" || a == "--text" || a == "--movie" || a == "--render" ||
                        a == "--save-card" || a == "--save-win" || a == "--save-mac";
    if (bValue) {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& v = args[++i];
      std::string error;
      if (a == "--picture") {
        Change c;
        if (!ParsePicture(v, &c, &error)) return Usage(error);
        changes.push_back(c);
      } else if (a == "--text") {
        Change c;
        const size_t eq = v.find('=');
        // "K=" with nothing after it is allowed and sets an empty text; --movie below refuses an
        // empty value.
        if (eq == std::string::npos || !ParseItem(v.substr(0, eq), &c.nItem)) return Usage("--text needs K=TEXT");
        c.value = AsTyped(v.substr(eq + 1));
        changes.push_back(c);
      } else if (a == "--movie") {
        Change c;
        const size_t eq = v.find('=');
        if (eq == std::string::npos || !ParseItem(v.substr(0, eq), &c.nItem) || eq + 1 >= v.size()) {
          return Usage("--movie needs K=FILE");
        }
        if (!platform::ArgumentToDosPath(v.substr(eq + 1), c.value)) return Usage(v.substr(eq + 1) + " is on no DOS drive");
        c.bMovie = true;
        changes.push_back(c);
      } else if (a == "--render") {
        const size_t eq = v.find('=');
        WORD nItem = 0;
        std::string out;
        if (eq == std::string::npos || !ParseItem(v.substr(0, eq), &nItem) ||
            !platform::ArgumentToDosPath(v.substr(eq + 1), out)) {
          return Usage("--render needs K=OUT.png");
        }
        renders.emplace_back(nItem, out);
      } else {
        // save keeps the option's own name, by which SaveCardOption is told the kind of output. A
        // second save option is refused even if it repeats the first.
        if (!save.empty()) return Usage("one save option only");
        save = a;
        savePath = v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option '" + a + "'");
    } else if (card.empty()) {
      card = a;
    } else {
      return Usage("one CARD only");
    }
  }
  if (card.empty()) return Usage("CARD is needed");
  if (save.empty() && renders.empty()) return Usage("a save option (or --render) is needed");

  std::string dosPath;
  if (!platform::ArgumentToDosPath(card, dosPath)) return Refuse(card + " is on no DOS drive");
  CreateImageRegistry();
  int status = 0;
  {
    // The inner block makes s end before DestroyImageRegistry is called.
    PersonalizeState s;
    lstrcpyn(s.m_szCardPath, dosPath.c_str(), sizeof s.m_szCardPath);
    // No early return on failure: status alone stops the work below, so that the registry and the
    // palette are still cleaned up.
    if (!s.LoadCard(0)) {
      std::string why = s.m_nLoadResult == CARD_LOAD_FORMAT_ERROR   ? kCardFormatErrorText
                        : s.m_nLoadResult == CARD_LOAD_NOT_EDITABLE ? kNotEditablePicture
                                                                    : kLoadFailureText;
      status = Refuse("the card editor would not open " + card + ": " + Printable(why));
    }
    // The fonts the changed texts need, before any of them is rendered.
    std::set<std::string> faces;
    for (const Change& c : changes) {
      CBaseData* p = nullptr;
      WORD n = 0;
      // status comes first, so no item is looked up in a card that failed to load. An item that is
      // missing or of the wrong type is passed over here and reported when its change is made.
      // Type 9 is what makes the cast to CTextData valid.
      if (status == 0 && !c.bPicture && FindItem(s, c.nItem, &p, &n) && p->m_nType == 9) {
        const auto* t = static_cast<const CTextData*>(p);
        if (t->m_pszFontName) faces.insert(t->m_pszFontName.get());
      }
    }
    AddFontsOf(faces);
    // A known starting palette for elements that bring none of their own.
    SetCurrentPalette(reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    for (const Change& c : changes) {
      if (status != 0) break;
      CBaseData* p = nullptr;
      WORD n = 0;
      if (!FindItem(s, c.nItem, &p, &n)) {
        status = Refuse("the card has no item " + std::to_string(c.nItem));
        break;
      }
      GoToItem(s, p, n);
      if (c.bMovie) {
        if (p->m_nType != 10) {
          status = Refuse("item " + std::to_string(c.nItem) + " is not a movie");
          break;
        }
        // What Choose does with the file once it is picked.
        auto* pMovie = static_cast<CMovieData*>(p);
        // Whether it worked is seen from the first frame: null means that nothing could be read.
        // The file is passed directly, so m_pChange is not needed here.
        pMovie->ChooseMovie(c.value.c_str());
        if (!pMovie->m_pFirstFrame) status = Refuse("no frame of " + c.value + " could be read as an AVI movie");
        continue;
      }
      if (c.bPicture) {
        if (p->m_nType != 7 && p->m_nType != 6) {
          status = Refuse("item " + std::to_string(c.nItem) + " is not a picture");
          break;
        }
        // ChoosePicture asks its questions through the overrides of PersonalizeState, which answer
        // from this change. Clearing it afterwards keeps a later question from getting a stale
        // answer.
        s.m_pChange = &c;
        const BOOL bMerged = ChoosePicture(p);
        s.m_pChange = nullptr;
        // The editor's own message is preferred; the general one covers a failure that showed no
        // text.
        if (!s.m_error.empty()) {
          status = Refuse(s.m_error);
        } else if (!bMerged) {
          status = Refuse("the picture could not be brought into the card");
        }
      } else {
        if (p->m_nType != 9) {
          status = Refuse("item " + std::to_string(c.nItem) + " is not a text");
          break;
        }
        if (!static_cast<CTextData*>(p)->SetText(c.value.c_str())) {
          status = Refuse("the text could not be rendered");
        }
        s.m_bModified = 1;
      }
    }
    for (const auto& [nItem, out] : renders) {
      if (status != 0) break;
      CBaseData* p = nullptr;
      WORD n = 0;
      if (!FindItem(s, nItem, &p, &n)) {
        status = Refuse("the card has no item " + std::to_string(nItem));
        break;
      }
      GoToItem(s, p, n);
      // The rectangle covers the whole card, so the result does not depend on what was drawn
      // before.
      std::unique_ptr<CDib> picture = s.ComposeUpdate({0, 0, kCardWidth, kCardHeight});
      std::string error;
      if (!picture || !picture->pColors) {
        status = Refuse("out of memory composing the card");
      } else if (!WriteCardPng(*picture, out, error)) {
        status = Refuse(out + ": " + error);
      }
    }
    if (status == 0 && !save.empty()) {
      // The editor's own card writer, into a new file that takes the name when whole.
      status = SaveCardOption(s, save, savePath, ProgramFolderHost());
    }
    // Reached after failures too, since an item may still be in edit then. Its edit has to end
    // while s is still alive.
    if (s.m_pCurrent) s.m_pCurrent->EndEdit(END_EDIT_CLOSING);
    s.m_pCurrent = nullptr;
  }
  DestroyImageRegistry();
  SetCurrentPalette(nullptr);
  return status;
}

}  // namespace zinnia
