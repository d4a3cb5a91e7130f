// The resource registry: every kind of resource by name, the program's apart from the
// platform's own, and the loaders of strings, bitmaps and icons.
#include "platform/user/resources.h"

#include "platform/gdi/dib.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

namespace platform::user {
namespace {

// Keeps resources in two registries, the program's and the platform's, and turns them into
// strings, bitmaps and icons on request. The Register functions store under a normalised
// ResourceKey, and the Find functions search both registries in an order set by the instance,
// except for icons. Pictures are packed DIBs, whether registered or built from rows of characters,
// and ParsePacked checks their sizes before they are loaded or drawn. Pointers from the Find
// functions lead into the registries, so replacing or clearing resources ends their use. The
// dialog item helpers stand apart and only fill in structures.
template <typename T>
using Table = std::map<ResourceKey, T>;

struct Resources {
  Table<resources::Menu> menus;
  Table<resources::AcceleratorTable> accelerators;
  Table<resources::Dialog> dialogs;
  std::map<UINT, std::string> strings;
  Table<resources::Bitmap> bitmaps;
  // An index stays right when the vector grows, where a pointer to the icon would not.
  Table<size_t> iconSlots;  // name -> index in icons
  std::vector<resources::Icon> icons;
};

// Built on first use, so resources can be registered even while other static objects are being
// initialised.
Resources& Program() {
  static Resources r;
  return r;
}
Resources& System() {
  static Resources r;
  return r;
}

// Program icon handles count from here; the system icons keep their IDI_ numbers.
constexpr uintptr_t kFirstIconHandle = 0x1000;

// Lookup order: instance NULL asks the platform's own resources first, any other
// instance the program's first; either falls back to the other.
template <typename T>
const T* Find(HINSTANCE instance, Table<T> Resources::*table, LPCSTR name) {
  // Must be caught here, as ResourceKey::From would turn null into the number 0.
  if (!name) return nullptr;
  const ResourceKey key = ResourceKey::From(name);
  Resources* order[2] = {&Program(), &System()};
  if (!instance) std::swap(order[0], order[1]);
  for (Resources* r : order) {
    auto it = (r->*table).find(key);
    // Map entries stay where they are when others are added, so this pointer lasts until its entry
    // is overwritten or the registry is cleared.
    if (it != (r->*table).end()) return &it->second;
  }
  return nullptr;
}

// The validated layout of a packed DIB held in bytes.
std::optional<gdi::DibFormat> ParsePacked(const std::vector<BYTE>& dib) {
  // Checks go from the outside in: first the size field, then the header it announces, then the
  // colour table, and last the pixels. Each step reads only bytes the step before has shown to
  // exist.
  if (dib.size() < sizeof(DWORD)) return std::nullopt;
  DWORD headerSize;
  std::memcpy(&headerSize, dib.data(), sizeof(headerSize));
  if (headerSize != sizeof(BITMAPINFOHEADER) && headerSize != sizeof(BITMAPCOREHEADER))
    return std::nullopt;
  if (dib.size() < headerSize) return std::nullopt;
  // The header parser reads the colour table too: check its size before it does.
  if (headerSize == sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    if (h.biBitCount <= 8) {
      // Zero in biClrUsed means the full table for the depth: at 4 bits that is 16 entries of 4
      // bytes, so 40 + 64 = 104 bytes are required. The limit of 256 below keeps a huge count from
      // being accepted.
      const size_t colours = h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount);
      if (h.biClrUsed > 256 || dib.size() < headerSize + colours * 4) return std::nullopt;
    }
  } else {
    BITMAPCOREHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    // The older header has no colour count, and its entries take 3 bytes: a 1-bit picture needs at
    // least 12 + 2 * 3 = 18 bytes.
    if (h.bcBitCount <= 8 && dib.size() < headerSize + (size_t(1) << h.bcBitCount) * 3)
      return std::nullopt;
  }
  gdi::DibFormat f;
  if (!gdi::ParseDibHeader(dib.data(), DIB_RGB_COLORS, f)) return std::nullopt;
  // LoadBitmap and DrawPacked pass a bare pointer to the pixels on, so this is where their extent
  // is checked.
  if (f.headerBytes + f.ImageBytes() > dib.size()) return std::nullopt;
  return f;
}

// The system icons, 32 x 32, drawn here: '.' is transparent.
const std::vector<std::pair<char, COLORREF>> kIconColours = {
    {'.', RGB(0, 0, 0)},       {'k', RGB(0, 0, 0)},   {'w', RGB(255, 255, 255)},
    {'r', RGB(255, 0, 0)},     {'y', RGB(255, 255, 0)}, {'b', RGB(0, 0, 255)},
    {'g', RGB(128, 128, 128)}, {'c', RGB(0, 255, 255)}};

// A picture given as rows: each row is drawn from a shape function of (x, y).
using Shape = char (*)(int x, int y);

// Asks the shape for each pixel, with y counting down from the top row.
std::vector<std::string> Draw(Shape shape) {
  std::vector<std::string> rows(32, std::string(32, '.'));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) rows[size_t(y)][size_t(x)] = shape(x, y);
  }
  return rows;
}

int Sq(int v) { return v * v; }

// Stop: a red disc with a black rim and a white bar across it.
char StopShape(int x, int y) {
  // Coordinates are doubled because the centre of 32 pixels lies at 15.5, between two of them;
  // radius 15 becomes 30. Pixel (1,15) gives 29 * 29 + 1 = 842, between 784 and 900, so it belongs
  // to the rim.
  const int d = Sq(2 * x - 31) + Sq(2 * y - 31);
  if (d > Sq(30)) return '.';
  if (d > Sq(28)) return 'k';
  if (y >= 13 && y <= 18 && x >= 7 && x <= 24) return 'w';
  return 'r';
}

// Question: a white speech bubble with a blue question mark.
char QuestionShape(int x, int y) {
  const int dx = 2 * x - 31, dy = 2 * y - 25;
  // The centre is at (15.5, 12.5), again in doubled coordinates. The factor 5 against 4 flattens
  // the circle.
  const int d = dx * dx * 4 + dy * dy * 5;  // an ellipse 30 x 26 pixels
  const bool inside = d <= 30 * 30 * 4;
  const bool edge = inside && d > 27 * 27 * 4;
  // The tail narrows downwards: columns 7 to 13 at y = 24, only column 7 at y = 30.
  const bool tail = y >= 24 && y <= 30 && x >= 7 && x <= 7 + (30 - y);
  if (!inside && !tail) return '.';
  // The tail gets an outline only where it leaves the bubble, so no line separates the two.
  if (edge || (tail && !inside && (x == 7 || x == 7 + (30 - y) || y == 30))) return 'k';
  if (tail && !inside) return 'w';
  // The question mark: an arc, a stem and a dot.
  const int ax = 2 * x - 31, ay = 2 * y - 19;
  const int ad = ax * ax + ay * ay;
  // A ring between 3 and 5 pixels from (15.5, 9.5), without its lower left quarter, which leaves
  // the hook of the mark.
  const bool arc = ad >= 6 * 6 && ad <= 10 * 10 && !(ay > 0 && ax < 0);
  const bool stem = x >= 15 && x <= 16 && y >= 19 && y <= 22;
  const bool dot = x >= 15 && x <= 16 && y >= 25 && y <= 26;
  return (arc || stem || dot) ? 'b' : 'w';
}

// Exclamation: a yellow triangle with a black exclamation mark.
char ExclamationShape(int x, int y) {
  if (y < 2 || y > 29) return '.';
  // Integer division makes the sides step outwards: at y = 11 half is 9 * 15 / 27 = 5, so the row
  // spans columns 10 to 21.
  const int half = (y - 2) * 15 / 27;  // from a point at the top to 30 wide at the bottom
  const int left = 15 - half, right = 16 + half;
  if (x < left || x > right) return '.';
  if (x <= left + 1 || x >= right - 1 || y >= 28) return 'k';
  const bool bar = x >= 15 && x <= 16 && y >= 10 && y <= 21;
  const bool dot = x >= 15 && x <= 16 && y >= 24 && y <= 25;
  return (bar || dot) ? 'k' : 'y';
}

// Information: a white disc with a blue "i".
char InformationShape(int x, int y) {
  const int d = Sq(2 * x - 31) + Sq(2 * y - 31);
  if (d > Sq(30)) return '.';
  if (d > Sq(28)) return 'k';
  const bool dot = x >= 14 && x <= 17 && y >= 7 && y <= 10;
  const bool stem = x >= 14 && x <= 17 && y >= 13 && y <= 24;
  const bool base = x >= 11 && x <= 20 && y >= 23 && y <= 24;
  const bool serif = x >= 12 && x <= 17 && y == 13;
  return (dot || stem || base || serif) ? 'b' : 'w';
}

// Application: a window with a blue caption.
char ApplicationShape(int x, int y) {
  if (x < 2 || x > 29 || y < 4 || y > 27) return '.';
  // Tested before the caption, so the border and the line at y = 9 stay black around the blue rows
  // 5 to 8.
  if (x == 2 || x == 29 || y == 4 || y == 27 || y == 9) return 'k';
  if (y < 9) return 'b';
  return 'w';
}

// Derives the mask from the picture: white where it is transparent, black where it is solid. '.'
// has to be black in the colour picture, because DrawIcon combines it by XOR and any other colour
// would alter the background.
resources::Icon MakeIcon(Shape shape) {
  const std::vector<std::string> rows = Draw(shape);
  std::vector<std::string> mask(rows);
  for (std::string& r : mask) {
    for (char& c : r) c = c == '.' ? '1' : '0';
  }
  resources::Icon icon;
  icon.image = resources::PackedDibFromRows(rows, kIconColours);
  icon.mask = resources::PackedDibFromRows(mask, {{'0', RGB(0, 0, 0)}, {'1', RGB(255, 255, 255)}});
  return icon;
}

const resources::Icon* SystemIcon(uintptr_t id) {
  // Drawn once, at the first lookup, and kept from then on; the keys are the handle values
  // themselves.
  static const std::map<uintptr_t, resources::Icon> icons = {
      {32512, MakeIcon(ApplicationShape)}, {32513, MakeIcon(StopShape)},
      {32514, MakeIcon(QuestionShape)},    {32515, MakeIcon(ExclamationShape)},
      {32516, MakeIcon(InformationShape)}};
  auto it = icons.find(id);
  return it == icons.end() ? nullptr : &it->second;
}

// Draws a packed DIB at x, y with a raster operation; false when it is not one.
bool DrawPacked(HDC hdc, int x, int y, const std::vector<BYTE>& dib, DWORD rop) {
  // The layout is checked on every draw, so empty or damaged data ends in false instead of a read
  // past the bytes.
  std::optional<gdi::DibFormat> f = ParsePacked(dib);
  if (!f) return false;
  auto* info = reinterpret_cast<BITMAPINFO*>(const_cast<BYTE*>(dib.data()));
  return StretchDIBits(hdc, x, y, f->width, f->height, 0, 0, f->width, f->height,
                       dib.data() + f->headerBytes, info, DIB_RGB_COLORS, rop) != 0;
}

}  // namespace

ResourceKey ResourceKey::From(LPCSTR name) {
  ResourceKey k;
  const uintptr_t v = reinterpret_cast<uintptr_t>(name);
  // An address this low is a number passed in place of a string and must not be dereferenced.
  if (v <= 0xFFFF) {
    k.numeric = true;
    k.number = WORD(v);
    return k;
  }
  // "#101" gets the same key as the number 101. A lone "#" is treated as an ordinary name.
  if (name[0] == '#' && name[1] != '\0') {
    unsigned long n = 0;
    bool digits = true;
    for (const char* p = name + 1; *p; ++p) {
      // Checking n before the multiplication keeps it from overflowing on long digit strings.
      // "#65536" passes the loop but fails the range test after it, and so becomes a text key.
      if (!std::isdigit(static_cast<unsigned char>(*p)) || n > 0xFFFF) {
        digits = false;
        break;
      }
      n = n * 10 + unsigned(*p - '0');
    }
    if (digits && n <= 0xFFFF) {
      k.numeric = true;
      k.number = WORD(n);
      return k;
    }
  }
  k.name = name;
  // Upper case makes names match regardless of case. The cast is needed because toupper is
  // undefined for negative char values.
  for (char& c : k.name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// The handle is the slot number plus a base: the first program icon is 0x1000, the third 0x1002.
// The instance plays no part.
HICON LoadProgramIcon(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  Resources& r = Program();
  auto it = r.iconSlots.find(ResourceKey::From(name));
  if (it == r.iconSlots.end()) return nullptr;
  return reinterpret_cast<HICON>(kFirstIconHandle + it->second);
}

const resources::Icon* IconOfHandle(HICON icon) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(icon);
  if (const resources::Icon* s = SystemIcon(v)) return s;
  Resources& r = Program();
  // The lower bound is tested first, since the unsigned subtraction would wrap for a smaller
  // value.
  if (v < kFirstIconHandle || v - kFirstIconHandle >= r.icons.size()) return nullptr;
  // Points into a vector, so registering a further icon may invalidate it; the handle remains
  // usable.
  return &r.icons[v - kFirstIconHandle];
}

}  // namespace platform::user

namespace resources {

using platform::user::ResourceKey;

// A second registration under the same key replaces the first. A null name is ignored, as it would
// end up under number 0.
void RegisterMenu(LPCSTR name, Menu menu) {
  if (name) platform::user::Program().menus[ResourceKey::From(name)] = std::move(menu);
}

void RegisterAccelerators(LPCSTR name, AcceleratorTable table) {
  if (name) platform::user::Program().accelerators[ResourceKey::From(name)] = std::move(table);
}

void RegisterDialog(LPCSTR name, Dialog dialog) {
  if (name) platform::user::Program().dialogs[ResourceKey::From(name)] = std::move(dialog);
}

void RegisterSystemDialog(LPCSTR name, Dialog dialog) {
  if (name) platform::user::System().dialogs[ResourceKey::From(name)] = std::move(dialog);
}

// Merges into the table: ids already present get the new text, and the others are left alone.
void RegisterStrings(const StringTable& strings) {
  for (const auto& [id, text] : strings) platform::user::Program().strings[id] = text;
}

void RegisterBitmap(LPCSTR name, Bitmap bitmap) {
  if (name) platform::user::Program().bitmaps[ResourceKey::From(name)] = std::move(bitmap);
}

void RegisterIcon(LPCSTR name, Icon icon) {
  if (!name) return;
  auto& r = platform::user::Program();
  const ResourceKey key = ResourceKey::From(name);
  auto it = r.iconSlots.find(key);
  if (it != r.iconSlots.end()) {
    r.icons[it->second] = std::move(icon);  // the handle stays the same
    return;
  }
  // The size is read before push_back, which makes it the index the new icon will get.
  r.iconSlots[key] = r.icons.size();
  r.icons.push_back(std::move(icon));
}

// Pointers and icon handles obtained earlier must not be used afterwards, since new icons are
// numbered from the first handle again. The platform's registry is untouched.
void ClearProgramResources() { platform::user::Program() = platform::user::Resources(); }

const Menu* FindMenu(HINSTANCE instance, LPCSTR name) {
  return platform::user::Find(instance, &platform::user::Resources::menus, name);
}
const AcceleratorTable* FindAccelerators(HINSTANCE instance, LPCSTR name) {
  return platform::user::Find(instance, &platform::user::Resources::accelerators, name);
}
const Dialog* FindDialog(HINSTANCE instance, LPCSTR name) {
  return platform::user::Find(instance, &platform::user::Resources::dialogs, name);
}
const Bitmap* FindBitmap(HINSTANCE instance, LPCSTR name) {
  return platform::user::Find(instance, &platform::user::Resources::bitmaps, name);
}
// Looks only among the program's icons; the system ones are reached by handle through
// IconOfHandle.
const Icon* FindIcon(HINSTANCE instance, LPCSTR name) {
  if (HICON h = platform::user::LoadProgramIcon(instance, name))
    return platform::user::IconOfHandle(h);
  return nullptr;
}

const std::string* FindString(HINSTANCE instance, UINT id) {
  using platform::user::Program;
  using platform::user::System;
  // The same order as in Find, written out because strings are keyed by plain ids.
  auto& first = instance ? Program().strings : System().strings;
  auto& second = instance ? System().strings : Program().strings;
  for (auto* table : {&first, &second}) {
    auto it = table->find(id);
    if (it != table->end()) return &it->second;
  }
  return nullptr;
}

// Builds a DIB with header, colour table and pixels in one block. The first row is the top one,
// and a character stands for the palette entry it is paired with. Rows of unequal length, or an
// empty or oversized palette, give an empty result.
std::vector<BYTE> PackedDibFromRows(const std::vector<std::string>& rows,
                                    const std::vector<std::pair<char, COLORREF>>& palette) {
  if (rows.empty() || palette.empty() || palette.size() > 256) return {};
  const size_t width = rows.front().size();
  if (width == 0) return {};
  for (const std::string& r : rows) {
    if (r.size() != width) return {};
  }
  // The smallest depth that holds the palette: 8 colours take 4 bits, and the table then has all
  // 16 entries.
  const int bits = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : 8;
  const size_t colours = size_t(1) << bits;
  // Rows are padded to 4 bytes: 32 pixels at 4 bits are 128 bits, and (128 + 31) / 32 * 4 = 16
  // bytes; at 1 bit the result is 4.
  const size_t stride = (width * size_t(bits) + 31) / 32 * 4;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = LONG(width);
  h.biHeight = LONG(rows.size());  // bottom-up
  h.biPlanes = 1;
  h.biBitCount = WORD(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = DWORD(stride * rows.size());
  h.biClrUsed = DWORD(colours);
  // Zero filling matters: unused colours become black, the padding is defined, and the packing
  // below only sets bits with OR.
  std::vector<BYTE> out(sizeof(h) + colours * 4 + stride * rows.size(), 0);
  std::memcpy(out.data(), &h, sizeof(h));
  BYTE* table = out.data() + sizeof(h);
  for (size_t i = 0; i < palette.size(); ++i) {
    const COLORREF c = palette[i].second;
    // The table stores blue first, unlike COLORREF, where red is the lowest byte.
    table[i * 4 + 0] = GetBValue(c);
    table[i * 4 + 1] = GetGValue(c);
    table[i * 4 + 2] = GetRValue(c);
  }
  BYTE* pixels = table + colours * 4;
  for (size_t y = 0; y < rows.size(); ++y) {
    // A positive height means that the bottom row comes first, so row 0 goes to the end.
    BYTE* row = pixels + (rows.size() - 1 - y) * stride;
    for (size_t x = 0; x < width; ++x) {
      // A character missing from the palette falls back to the first colour.
      size_t index = 0;
      for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].first == rows[y][x]) {
          index = i;
          break;
        }
      }
      if (bits == 8) {
        row[x] = BYTE(index);
      } else if (bits == 4) {
        // Two pixels share a byte, the left one in the high half: index 3 followed by 5 gives
        // 0x35.
        row[x / 2] |= BYTE(index << ((x & 1) ? 0 : 4));
      } else {
        // Eight pixels share a byte, the leftmost in the highest bit.
        row[x / 8] |= BYTE(index << (7 - (x & 7)));
      }
    }
  }
  return out;
}

// ---- Dialog items as a resource script writes them ------------------------------------------

namespace {
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Adds kChild to every item, so callers need not ask for WS_CHILD and WS_VISIBLE. The extended
// style starts at 0, and only Control sets another.
DialogItem Make(std::string cls, std::string text, int id, int x, int y, int cx, int cy,
                DWORD style) {
  return DialogItem{std::move(cls), std::move(text), id, x, y, cx, cy, style | kChild, 0};
}
}  // namespace

DialogItem Control(std::string text, int id, std::string className, DWORD style, int x, int y,
                   int cx, int cy, DWORD exStyle) {
  DialogItem item = Make(std::move(className), std::move(text), id, x, y, cx, cy, style);
  item.exStyle = exStyle;
  return item;
}
// extra is combined by OR here and in the helpers below, so it can add styles but not remove a
// default such as WS_GROUP. Control leaves these defaults to the caller.
DialogItem LText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("STATIC", std::move(text), id, x, y, cx, cy, SS_LEFT | WS_GROUP | extra);
}
DialogItem CText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("STATIC", std::move(text), id, x, y, cx, cy, SS_CENTER | WS_GROUP | extra);
}
DialogItem RText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("STATIC", std::move(text), id, x, y, cx, cy, SS_RIGHT | WS_GROUP | extra);
}
DialogItem PushButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | extra);
}
DialogItem DefPushButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | extra);
}
DialogItem CheckBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_CHECKBOX | WS_TABSTOP | extra);
}
DialogItem AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | extra);
}
DialogItem RadioButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_RADIOBUTTON | WS_TABSTOP | extra);
}
DialogItem AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy,
              BS_AUTORADIOBUTTON | WS_TABSTOP | extra);
}
// Without WS_TABSTOP, unlike the other buttons, since a frame takes no input.
DialogItem GroupBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("BUTTON", std::move(text), id, x, y, cx, cy, BS_GROUPBOX | extra);
}
DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("EDIT", "", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | extra);
}
DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("LISTBOX", "", id, x, y, cx, cy, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | extra);
}
DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("COMBOBOX", "", id, x, y, cx, cy, CBS_SIMPLE | WS_TABSTOP | extra);
}
DialogItem ScrollBar(int id, int x, int y, int cx, int cy, DWORD extra) {
  return Make("SCROLLBAR", "", id, x, y, cx, cy, SBS_HORZ | extra);
}
// The text field carries the name of the icon, and the size is left at 0.
DialogItem IconStatic(std::string iconName, int id, int x, int y, DWORD extra) {
  return Make("STATIC", std::move(iconName), id, x, y, 0, 0, SS_ICON | extra);
}

}  // namespace resources

using namespace platform::user;

int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpszBuffer, int cchBuffer) {
  if (!lpszBuffer || cchBuffer <= 0) return 0;
  // The buffer is terminated before the lookup, so the caller finds an empty string when the id is
  // unknown.
  lpszBuffer[0] = '\0';
  const std::string* s = resources::FindString(hInstance, uID);
  if (!s) return 0;
  // Room is kept for the terminator: "Settings" in a buffer of 5 becomes "Sett", and 4 is
  // returned.
  const size_t n = std::min(s->size(), size_t(cchBuffer - 1));
  std::memcpy(lpszBuffer, s->data(), n);
  lpszBuffer[n] = '\0';
  return int(n);
}

HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpszBitmap) {
  const resources::Bitmap* b = resources::FindBitmap(hInstance, lpszBitmap);
  if (!b) return nullptr;
  std::optional<platform::gdi::DibFormat> f = ParsePacked(b->packedDib);
  if (!f) return nullptr;
  auto* info = reinterpret_cast<BITMAPINFO*>(const_cast<BYTE*>(b->packedDib.data()));
  const BYTE* bits = b->packedDib.data() + f->headerBytes;
  // A two-colour picture of black and white becomes a monochrome bitmap, as on a
  // display of the time; everything else a colour bitmap.
  bool blackAndWhite = false;
  if (f->bitCount == 1 && f->colorCount == 2 && f->entrySize >= 3) {
    const BYTE* t = f->colorTable;
    // All three components are compared with one value, so their order in the table does not
    // matter.
    auto grey = [&](int i, int v) {
      const BYTE* e = t + i * f->entrySize;
      return e[0] == v && e[1] == v && e[2] == v;
    };
    // Either order of black and white counts, as the colour table and not the bit value decides
    // what a pixel looks like.
    blackAndWhite = (grey(0, 0) && grey(1, 255)) || (grey(0, 255) && grey(1, 0));
  }
  if (blackAndWhite) {
    // Created without bits and filled by SetDIBits, which honours the colour table and the
    // bottom-up rows; CreateBitmap would take the bytes as raw top-down data.
    HBITMAP h = CreateBitmap(f->width, f->height, 1, 1, nullptr);
    if (h) SetDIBits(nullptr, h, 0, UINT(f->height), bits, info, DIB_RGB_COLORS);
    return h;
  }
  return CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
}

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON hicon) {
  const resources::Icon* icon = IconOfHandle(hicon);
  if (!icon) return FALSE;
  // Without a mask the picture is copied as a full rectangle.
  if (icon->mask.empty()) return DrawPacked(hdc, x, y, icon->image, SRCCOPY);
  // The order matters: AND with the mask blackens the solid pixels and keeps the rest, then XOR
  // puts the colours into the black. Where the mask is white the picture is black, so XOR leaves
  // the background as it was.
  if (!DrawPacked(hdc, x, y, icon->mask, SRCAND)) return FALSE;
  return DrawPacked(hdc, x, y, icon->image, SRCINVERT);
}
