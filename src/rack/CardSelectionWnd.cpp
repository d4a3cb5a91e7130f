// The rack's construction, loading, painting and destruction. Its window procedure,
// commands, selection rules, timer and personalize mode are in RackCommands.cpp.
#include "rack/CardSelectionWnd.h"

#include "card/ByteOrder.h"
#include "card/CardTypes.h"
#include "common/Dib.h"
#include "rack/RackDraw.h"
#include "rack/RackIds.h"
#include "shell/CardFonts.h"

#include <win16/menus.h>

#include <algorithm>
#include <cstring>

namespace {

CCardSelectionWnd* g_pRack = nullptr;

using namespace racklayout;

constexpr char kCategoryFolder[] = "CATEGORY\\";
constexpr int kHeaderBytes = 1084;   // a card's header
constexpr int kNameMax = 255;        // catname.txt's first line, at most
constexpr WORD kNativeVersion = 1;   // a header's first word read in native order
constexpr int kSplashGap = 8;        // between the title band and the splash picture
constexpr int kTitleTextInset = 15;
constexpr int kTitleFontHeight = 32;
constexpr int kPaletteBytes = 256 * sizeof(RGBQUAD);

BOOL FileExists(LPCSTR pszPath) {
  UINT uAttributes = 0;
  return pszPath && pszPath[0] && DosGetFileAttributes(pszPath, &uAttributes) == 0 &&
         !(uAttributes & ATTR_DIRECTORY);
}

// Names compared by byte value, as the rack orders folders and titles.
bool ByteLess(const std::string& a, const std::string& b) {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}

// Every entry of a folder listing that passes keep(), in listing order.
template <typename Keep>
std::vector<std::string> List(const std::string& pattern, UINT uAttrib, Keep keep) {
  std::vector<std::string> names;
  DOSFINDDATA find{};
  for (UINT err = DosFindFirst(pattern.c_str(), uAttrib, &find); err == 0; err = DosFindNext(&find)) {
    if (keep(find)) names.emplace_back(find.name);
  }
  DosFindClose(&find);
  return names;
}

std::unique_ptr<CDib> LoadDib(const std::string& path) {
  auto pDib = std::make_unique<CDib>();
  if (!pDib->LoadBitmapFile(path.c_str())) return nullptr;
  return pDib;
}

// A shadow piece of cx x cy cut from a shadow picture at (x, y), with the picture's
// colour table. Null when the picture did not load or memory runs out.
CDib* CutPiece(CDib* pSource, int x, int y, int cx, int cy) {
  if (!pSource || !pSource->pHeader) return nullptr;
  auto pPiece = std::make_unique<CDib>();
  if (!pPiece->Create(RECT{0, 0, cx, cy}, 8, nullptr)) return nullptr;
  pSource->SetPosition({-x, -y});
  CopyDibMasked(pPiece.get(), pPiece->rect, pSource, nullptr);
  if (pSource->pColors && pPiece->pColors) {
    const size_t n = std::min<size_t>(kPaletteBytes, size_t(pSource->pHeader->biClrUsed ? pSource->pHeader->biClrUsed : 256) * sizeof(RGBQUAD));
    std::memcpy(pPiece->pColors, pSource->pColors, n);
  }
  return pPiece.release();
}

void CutShadow(const std::string& path, CDib** ppRight, CDib** ppBottom) {
  std::unique_ptr<CDib> pShadow = LoadDib(path);
  *ppRight = CutPiece(pShadow.get(), kCellWidth, kShadowDepth, kShadowDepth, kCellHeight);
  *ppBottom = CutPiece(pShadow.get(), kShadowDepth, kCellHeight, kPictureWidth, kShadowDepth);
}

// The first line of a text file (at most kNameMax characters, cut at its line feed);
// empty when the file is missing or empty. A carriage return before the line feed is
// cut too, so a name written on DOS reads the same.
std::string FirstLine(const std::string& path) {
  const HFILE h = _lopen(path.c_str(), OF_READ);
  if (h == HFILE_ERROR) return "";
  char sz[kNameMax + 1] = {};
  const UINT got = _lread(h, sz, kNameMax);
  _lclose(h);
  std::string line(sz, got == UINT(HFILE_ERROR) ? 0 : got);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// One card file: its title and thumbnail. FALSE when the file cannot be opened or holds
// no card header; such a card is left out of its category.
BOOL ReadCard(const std::string& path, CardEntry& entry) {
  const HFILE h = _lopen(path.c_str(), OF_READ);
  if (h == HFILE_ERROR) return FALSE;
  BYTE header[kHeaderBytes];
  const UINT got = _lread(h, header, sizeof(header));
  if (got != sizeof(header)) {
    _lclose(h);
    return FALSE;
  }
  WORD version;
  std::memcpy(&version, header, sizeof(version));
  const BOOL bSwap = version != kNativeVersion;
  if (bSwap) SwapCardHeader(header);
  std::memcpy(&version, header, sizeof(version));
  if (version != kNativeVersion) {  // neither byte order gives a version-1 header
    _lclose(h);
    return FALSE;
  }
  DWORD lSize, lOffset;
  std::memcpy(&lSize, header + CARDHDR_BACKGROUND_SIZE, 4);
  std::memcpy(&lOffset, header + CARDHDR_BACKGROUND_OFFSET, 4);
  // A header without an image block gives no thumbnail: the card's cell stays empty.
  entry.pThumbnail = ReadDibFromCard(h, lOffset, lSize, bSwap, TRUE);
  _lclose(h);
  entry.title.assign(reinterpret_cast<const char*>(header + CARDHDR_NAME), header[CARDHDR_NAME_LENGTH]);
  return TRUE;
}

HWND MakeButton(HWND hwndParent, HINSTANCE hInstance, LPCSTR pszClass, LPCSTR pszText,
                DWORD dwStyle, int x, int y, int cx, int cy, WORD wId) {
  return CreateWindow(pszClass, pszText, WS_CHILD | dwStyle, x, y, cx, cy, hwndParent,
                      reinterpret_cast<HMENU>(uintptr_t(wId)), hInstance, nullptr);
}

UINT MenuId(HMENU hmenu) { return UINT(reinterpret_cast<uintptr_t>(hmenu)); }

}  // namespace

CCardSelectionWnd* GetRack() { return g_pRack; }

CCardSelectionWnd::CCardSelectionWnd() : m_nIdleTicks(tobbo::kIdleTicksStart) { g_pRack = this; }

CCardSelectionWnd::~CCardSelectionWnd() {
  if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
  // The window destroyed the menu bar it had, and the Cards pop-up with it when it
  // was in the bar.
  if (!m_bMenuAttached && m_hMainMenu) DestroyMenu(m_hMainMenu);
  else if (!m_bCardsInserted && m_hCardsMenu) DestroyMenu(m_hCardsMenu);
  delete m_pRackDraw;
  delete m_pBalloon;
  delete m_pSplash;
  delete m_pGreyRight;
  delete m_pGreyBottom;
  for (int i = 0; i < kMaxCategories; ++i) {
    delete m_apPattern[i];
    delete m_apShadowRight[i];
    delete m_apShadowBottom[i];
  }
  if (m_hPalette) {
    if (GetCurrentPalette() == m_hPalette) SetCurrentPalette(nullptr);
    DeleteObject(m_hPalette);
  }
  if (m_hTitleFont) DeleteObject(m_hTitleFont);
  if (m_bFontsInstalled) InstallCardFonts(m_pszProgramPath, FALSE);
  if (g_pRack == this) g_pRack = nullptr;
}

BOOL CCardSelectionWnd::Create(HINSTANCE hInstance) {
  m_hInstance = hInstance;
  m_hwnd = CreateWindow(rack::kRackClass, rack::kRackTitle,
                        WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                        0, 10, 10, nullptr, nullptr, hInstance, nullptr);
  if (!m_hwnd) return FALSE;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(m_hwnd, &placement);
  placement.flags |= WPF_RESTORETOMAXIMIZED;
  GetWindowRect(m_hwnd, &placement.rcNormalPosition);
  SetWindowPlacement(m_hwnd, &placement);
  SetWindowLong(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  return TRUE;
}

int CCardSelectionWnd::CardCount(int nCategory) const {
  return nCategory >= 0 && nCategory < m_nCategories ? int(m_aCategoryCards[nCategory].size()) : 0;
}

void CCardSelectionWnd::GetCardPath(LPSTR pszBuffer, int cbBuffer) const {
  std::string path = std::string(m_pszProgramPath ? m_pszProgramPath : "") + kCategoryFolder;
  if (m_nCategory >= 0 && m_nCategory < m_nCategories) {
    path += m_apszFolder[m_nCategory] + "\\";
    if (m_nCard >= 0 && m_nCard < CardCount(m_nCategory))
      path += m_aCategoryCards[m_nCategory][size_t(m_nCard)].file;
  }
  lstrcpyn(pszBuffer, path.c_str(), cbBuffer);
}

void CCardSelectionWnd::LoadCards(int i) {
  const std::string folder = std::string(m_pszProgramPath) + kCategoryFolder + m_apszFolder[i] + "\\";
  std::vector<CardEntry>& cards = m_aCategoryCards[i];
  for (const std::string& file : List(folder + "*.ZNA", 0, [](const DOSFINDDATA&) { return true; })) {
    CardEntry entry;
    entry.file = file;
    // A card file that cannot be read is left out: no title, no menu item.
    if (ReadCard(folder + file, entry)) cards.push_back(std::move(entry));
  }
  std::stable_sort(cards.begin(), cards.end(),
                   [](const CardEntry& a, const CardEntry& b) { return ByteLess(a.title, b.title); });
  // The menu numbering has room for kMaxCards cards a category: the first ones by
  // title stay.
  if (cards.size() > size_t(kMaxCards)) {
    const std::string note = "rack: " + m_apszFolder[i] + " holds " + std::to_string(cards.size()) +
                             " cards; the first " + std::to_string(kMaxCards) + " are shown\n";
    OutputDebugString(note.c_str());
    cards.resize(size_t(kMaxCards));
  }
  const HMENU hPopup = CreatePopupMenu();
  for (size_t k = 0; k < cards.size(); ++k)
    AppendMenu(hPopup, MF_STRING, rack::kCmdCardBase + rack::kCardsPerCategory * UINT(i) + UINT(k),
               cards[k].title.c_str());
  AppendMenu(m_hCardsMenu, MF_POPUP, MenuId(hPopup), m_apszCategoryName[i].c_str());
}

void CCardSelectionWnd::LoadCategory(int i, std::vector<CDib*>& signs) {
  const std::string folder = std::string(m_pszProgramPath) + kCategoryFolder + m_apszFolder[i] + "\\";
  // A picture that is missing or unreadable stays null and is not drawn.
  m_apPattern[i] = LoadDib(folder + "pattern.bmp").release();
  CutShadow(folder + "shadow.bmp", &m_apShadowRight[i], &m_apShadowBottom[i]);
  signs.push_back(LoadDib(folder + "sign.bmp").release());
  m_apszCategoryName[i] = FirstLine(folder + "catname.txt");
  LoadCards(i);
}

void CCardSelectionWnd::CreateControls() {
  const int W = m_rcClient.right;
  const int B = m_rcButtons.top;
  using namespace rack;
  m_hwndPreview = MakeButton(m_hwnd, m_hInstance, "BUTTON", kPreviewText, BS_PUSHBUTTON,
                             W / 2 - 165, B + 12, 150, 26, kIdPreview);
  m_hwndPersonalize = MakeButton(m_hwnd, m_hInstance, "BUTTON", kPersonalizeText, BS_PUSHBUTTON,
                                 W / 2 + 15, B + 12, 150, 26, kIdPersonalize);
  m_hwndMoreCards = MakeButton(m_hwnd, m_hInstance, "BUTTON", kMoreCardsText, BS_PUSHBUTTON,
                               W - 346, 3, 150, 26, kIdMoreCards);
  m_hwndExit = MakeButton(m_hwnd, m_hInstance, "BUTTON", kExitText, BS_PUSHBUTTON | WS_VISIBLE,
                          W - 181, 3, 150, 26, kIdExit);
  const DWORD arrow = BS_PUSHBUTTON | WS_VISIBLE | WS_CLIPCHILDREN;
  const HWND hwndLeft = MakeButton(m_hwnd, m_hInstance, "BUTTON", "", arrow, 0, B + 12, 50, 26, kIdLeftArrow);
  const HWND hwndRight =
      MakeButton(m_hwnd, m_hInstance, "BUTTON", "", arrow, W - 50, B + 12, 50, 26, kIdRightArrow);
  // The pictures size and centre themselves in their buttons.
  MakeButton(hwndLeft, m_hInstance, kButtonClass, kLeftArrowBitmap, WS_VISIBLE, 0, 0, 10, 10, kIdLeftArrow);
  MakeButton(hwndRight, m_hInstance, kButtonClass, kRightArrowBitmap, WS_VISIBLE, 0, 0, 10, 10,
             kIdRightArrow);
}

BOOL CCardSelectionWnd::Load(LPCSTR pszProgramPath, LPCSTR pszStartFile) {
  const HCURSOR hOldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  m_pszProgramPath = pszProgramPath;
  InstallCardFonts(pszProgramPath, TRUE);
  m_bFontsInstalled = TRUE;
  m_pszStartCard = FileExists(pszStartFile) ? pszStartFile : nullptr;

  std::vector<std::string> folders =
      List(std::string(pszProgramPath) + kCategoryFolder + "*.*", ATTR_DIRECTORY,
           [](const DOSFINDDATA& f) { return (f.attrib & ATTR_DIRECTORY) && f.name[0] != '.'; });
  if (folders.empty()) {
    SetCursor(hOldCursor);
    return FALSE;
  }

  m_hMainMenu = LoadMenu(m_hInstance, rack::kMainMenu);
  m_hCardsMenu = LoadMenu(m_hInstance, rack::kSelCardsMenu);
  InsertMenu(m_hMainMenu, 1, MF_BYPOSITION | MF_POPUP, MenuId(m_hCardsMenu), rack::kCardsPopup);
  m_bCardsInserted = TRUE;

  if (std::unique_ptr<CDib> pBalloon = LoadDib("ART\\balloon.bmp")) {
    pBalloon->SetPosition({pBalloon->rect.left + 5, pBalloon->rect.top + 10});
    m_pBalloon = pBalloon.release();
  }

  std::stable_sort(folders.begin(), folders.end(), ByteLess);
  // The rack has room for kMaxCategories categories: the first ones by name stay.
  if (folders.size() > size_t(kMaxCategories)) {
    const std::string note = "rack: " + std::to_string(folders.size()) + " category folders; the first " +
                             std::to_string(kMaxCategories) + " are shown\n";
    OutputDebugString(note.c_str());
    folders.resize(size_t(kMaxCategories));
  }
  m_nCategories = int(folders.size());
  for (int i = 0; i < m_nCategories; ++i) m_apszFolder[i] = folders[size_t(i)];
  std::vector<CDib*> signs;
  for (int i = 0; i < m_nCategories; ++i) LoadCategory(i, signs);

  // The menu bar goes on before the client area is measured: the layout then fits the
  // client area as the user sees it, and the strip's bottom is not lost under the bar.
  SetMenu(m_hwnd, m_hMainMenu);
  m_bMenuAttached = TRUE;
  GetWindowRect(m_hwnd, &m_rcWindow);
  GetClientRect(m_hwnd, &m_rcClient);
  const Layout layout = LayoutFor(m_rcClient.right, m_rcClient.bottom, m_nCategories);
  m_rcStrip = layout.rcStrip;
  m_rcTitle = layout.rcTitle;
  m_rcCards = layout.rcCards;
  m_rcButtons = layout.rcButtons;
  m_xTobbo = m_xTobboTarget = layout.xMiddle;
  const Grid grid = GridFor(m_rcCards);
  m_nColumns = grid.nColumns;
  m_nRows = grid.nRows;
  m_nMarginX = grid.nMarginX;
  m_nMarginY = grid.nMarginY;
  m_nPerPage = grid.nPerPage;
  m_nPage = 0;
  m_nCard = -1;

  CreateControls();
  m_hTitleFont = CreateFont(kTitleFontHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, "Regular Joe");
  m_pSplash = LoadDib("ART\\splash.bmp").release();
  CutShadow("ART\\greyshad.bmp", &m_pGreyRight, &m_pGreyBottom);

  // The rack palette is the splash picture's colour table. Every strip picture shares
  // it, so without the splash the grey shadow's table stands in for it.
  const CDib* pPaletteSource = m_pSplash && m_pSplash->pColors ? m_pSplash : m_pGreyRight;
  LOGPALETTE* pLogPalette = nullptr;
  if (pPaletteSource && pPaletteSource->CreateLogPalette(&pLogPalette)) {
    m_hPalette = CreatePalette(pLogPalette);
    GlobalFreePtr(pLogPalette);
  }
  SetCurrentPalette(m_hPalette);
  RealizeCurrentPalette(m_hwnd);

  m_pRackDraw = new CRackDraw(m_nCategories, signs.data());

  UpdateMenus();
  ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
  UpdateWindow(m_hwnd);
  if (m_pszStartCard) PostMessage(m_hwnd, WM_COMMAND, rack::kCmdOpenStartCard, 0);
  SetTimer(m_hwnd, rack::kTimerId, rack::kTimerPeriod, nullptr);
  SetCursor(hOldCursor);
  return TRUE;
}

// ---- Painting ------------------------------------------------------------------------------

namespace {

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r;
  if (!IntersectRect(&r, &a, &b)) SetRectEmpty(&r);
  return r;
}

void DrawAt(HDC hdc, CDib* pDib, POINT pt) {
  if (!pDib || !pDib->pHeader) return;
  pDib->SetPosition(pt);
  pDib->Draw(hdc, GetCurrentPalette());
}

}  // namespace

void CCardSelectionWnd::PaintStrip(HDC hdc, const RECT& R) {
  if (!m_pRackDraw) return;
  RECT part = R;
  OffsetRect(&part, 0, -m_rcStrip.top);
  const int nFrame = m_bTobboHidden ? tobbo::kHidden : m_nTobboFrame;
  std::unique_ptr<CDib> pStrip =
      m_pRackDraw->Render(part, m_nCategory, m_xScroll, m_xTobbo, nFrame, m_bMarqueePhase);
  DrawAt(hdc, pStrip.get(), {R.left, R.top});
}

void CCardSelectionWnd::PaintCards(HDC hdc) {
  if (m_nCategory >= 0) {
    std::vector<CardEntry>& cards = m_aCategoryCards[m_nCategory];
    const Grid grid{m_nColumns, m_nRows, m_nMarginX, m_nMarginY, m_nPerPage};
    const int nFirst = m_nPage * m_nPerPage;
    const int nEnd = std::min(nFirst + m_nPerPage, int(cards.size()));
    for (int i = nFirst; i < nEnd; ++i) {
      const POINT corner = CellCorner(grid, m_rcCards, i);
      // A card without a thumbnail leaves its cell empty.
      DrawAt(hdc, cards[size_t(i)].pThumbnail.get(), corner);
      DrawAt(hdc, m_pGreyRight, {corner.x + kPictureWidth, corner.y});
      DrawAt(hdc, m_pGreyBottom, {corner.x, corner.y + kPictureHeight});
    }
    return;
  }
  if (!m_pSplash || !m_pSplash->pHeader || m_pSplash->Height() <= 0) return;
  const int ch = m_rcCards.bottom - m_rcCards.top;
  const int cy = ch - kSplashGap;
  const int cx = int(LONG(m_pSplash->Width()) * cy / m_pSplash->Height());
  const int x = m_rcTitle.left + ((m_rcTitle.right - m_rcTitle.left) - cx) / 2;
  StretchDIBits(hdc, x, m_rcTitle.bottom + kSplashGap, cx, cy, 0, 0, int(m_pSplash->Width()),
                int(m_pSplash->Height()), m_pSplash->pBits,
                reinterpret_cast<BITMAPINFO*>(m_pSplash->pHeader), DIB_RGB_COLORS, SRCCOPY);
}

void CCardSelectionWnd::PaintTitle(HDC hdc) {
  if (CDib* pPattern = m_apPattern[m_nCategory]; pPattern && pPattern->hDib) {
    const HBRUSH hBrush = CreateDIBPatternBrush(pPattern->hDib, DIB_RGB_COLORS);
    FillRect(hdc, &m_rcTitle, hBrush);
    DeleteObject(hBrush);
  }
  const HGDIOBJ hOldFont = SelectObject(hdc, m_hTitleFont);
  const int nOldMode = SetBkMode(hdc, TRANSPARENT);
  const std::string& name = m_apszCategoryName[m_nCategory];
  TextOut(hdc, m_rcTitle.left + kTitleTextInset, m_rcTitle.top, name.c_str(), int(name.size()));
  SetBkMode(hdc, nOldMode);
  SelectObject(hdc, hOldFont);
}

void CCardSelectionWnd::PaintRect(HDC hdc, const RECT& R) {
  if (const RECT strip = Intersection(R, m_rcStrip); !IsRectEmpty(&strip)) PaintStrip(hdc, strip);
  if (const RECT cards = Intersection(R, m_rcCards); !IsRectEmpty(&cards)) PaintCards(hdc);
  if (const RECT title = Intersection(R, m_rcTitle); !IsRectEmpty(&title) && m_nCategory >= 0)
    PaintTitle(hdc);
}
