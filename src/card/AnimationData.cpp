#include "card/AnimationData.h"

#include "card/AtomPayload.h"
#include "card/CameraTake.h"
#include "card/CardEditState.h"
#include "card/PictureData.h"
#include "card/SequenceFrame.h"

#include <cstring>
#include <new>

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kDuration = 18;
constexpr UINT kFrameCount = 22;
constexpr UINT kFrames = 24;
constexpr UINT kFrameSize = 28;  // display time, picture, shape mask, area mask blocks
constexpr UINT kPathSize = 8;    // ticks, then the move (vertical, horizontal)
constexpr LONG kStepMs = 100;    // the path is walked in steps of 100 ms
// The table's count is 16 bits; a path of more steps keeps its first ones.
constexpr DWORD kMaxPathPoints = 65535;
// Where an area must lie for the editor to place a frame there.
constexpr LONG kCardWidth = 640;
constexpr LONG kEditBottom = 440;
}  // namespace

CAnimationData::~CAnimationData() {
  // m_pImage, m_pMask and m_pAreaMask point at a frame's: the frames own them.
  (void)m_pImage.release();
  (void)m_pMask.release();
  m_pAreaMask = nullptr;
  m_pFrames.reset();
  m_pPathPoints.reset();
}

BOOL CAnimationData::BuildPathTable(const BYTE* pPath, WORD nRecords, POINT ptOrigin,
                                    std::unique_ptr<POINT[]>* ppPoints, WORD* pnPoints) {
  DWORD total = 0;
  for (WORD i = 0; i < nRecords; ++i) {
    LONG ticks;
    std::memcpy(&ticks, pPath + kPathSize * i, 4);
    const LONG steps = TicksToMs(ticks) / kStepMs;
    if (steps > 0) total += DWORD(steps);
    if (total > kMaxPathPoints) total = kMaxPathPoints;
  }
  std::unique_ptr<POINT[]> points(new (std::nothrow) POINT[total + 1]);
  if (!points) return FALSE;
  DWORD n = 0;
  LONG ox = 0, oy = 0;
  for (WORD i = 0; i < nRecords && n < total; ++i) {
    const BYTE* rec = pPath + kPathSize * i;
    LONG ticks;
    std::memcpy(&ticks, rec, 4);
    int16_t v, h;
    std::memcpy(&v, rec + 4, 2);
    std::memcpy(&h, rec + 6, 2);
    const LONG steps = TicksToMs(ticks) / kStepMs;
    // A record shorter than one step adds no position, and its move is lost.
    if (steps <= 0) continue;
    for (LONG k = 1; k <= steps && n < total; ++k) {
      points[n++] = {ptOrigin.x + ox + MulDiv(int(k), h, int(steps)),
                     ptOrigin.y + oy + MulDiv(int(k), v, int(steps))};
    }
    ox += h;
    oy += v;
  }
  *ppPoints = std::move(points);
  *pnPoints = WORD(n);
  return TRUE;
}

BOOL CAnimationData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pEditor = pEditor;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 1) ||
      !p.SwapWords(kFrameCount, 1)) {
    return FALSE;
  }
  const WORD n = p.Word(kFrameCount);
  const UINT pathCountAt = kFrames + kFrameSize * UINT(n);
  if (!p.SwapLongs(kFrames, 7 * UINT(n)) || !p.SwapWords(pathCountAt, 1)) return FALSE;
  const WORD m = p.Word(pathCountAt);
  const UINT pathAt = pathCountAt + 2;
  // M path records and the record carried along after them.
  if (!p.Has(pathAt, kPathSize * (UINT(m) + 1))) return FALSE;
  for (WORD i = 0; i < m; ++i) {
    p.SwapLongs(pathAt + kPathSize * i, 1);
    p.SwapWords(pathAt + kPathSize * i + 4, 2);
  }
  p.PromptAndName(pathAt + kPathSize * (UINT(m) + 1), &m_pszPrompt, &m_pszName);

  m_wFlags = p.Word(kFlags);
  m_lDuration = p.Ms(kDuration);
  SetRectFromAtom(p.Rect(kRect));
  m_pFrames.reset(new (std::nothrow) CAnimationFrame[n ? n : 1]);
  if (!m_pFrames) return FALSE;
  m_nFrames = n;
  m_nEditItems = 0;
  const HFILE hFile = pEditor ? pEditor->m_hCardFile : HFILE_ERROR;
  for (WORD k = 0; k < n; ++k) {
    const UINT at = kFrames + kFrameSize * k;
    CAnimationFrame& frame = m_pFrames[k];
    ReadPictureAndMask(pEditor, bSwap, p.Block(at + 4), p.Block(at + 12), &frame.pImage, &frame.pMask);
    const BLOCKREF area = p.Block(at + 20);
    frame.pAreaMask = ReadMaskFromCard(hFile, area.offset, area.size, bSwap);
    if (frame.pAreaMask) ++m_nEditItems;
    if (frame.pImage) {
      m_size = {LONG(frame.pImage->Width()), LONG(frame.pImage->Height())};
      frame.pImage->SetPosition(m_ptOrigin);
    }
    frame.lDuration = p.Ms(at);
  }
  if (!BuildPathTable(pAtom + pathAt, m, m_ptOrigin, &m_pPathPoints, &m_nPathPoints)) return FALSE;
  RectFromSize();
  if (n > 0) {
    m_pImage.reset(m_pFrames[0].pImage.get());
    m_pMask.reset(m_pFrames[0].pMask.get());
  }
  return TRUE;
}

BOOL CAnimationData::BeginEdit(WORD nItem) {
  // The nItem-th frame that has an area mask.
  WORD nFound = 0;
  for (WORD k = 0; k < m_nFrames; ++k) {
    if (!m_pFrames[k].pAreaMask) continue;
    if (nFound++ != nItem) continue;
    CAnimationFrame& frame = m_pFrames[k];
    m_nCurrentFrame = k;
    const LONG w = frame.pAreaMask->rect.right - frame.pAreaMask->rect.left;
    const LONG h = frame.pAreaMask->rect.bottom - frame.pAreaMask->rect.top;
    // The first place on the path where the whole area lies inside the card; without
    // one the frame stays at the element's origin.
    POINT at = m_ptOrigin;
    for (WORD i = 0; i < m_nPathPoints; ++i) {
      const POINT pt = m_pPathPoints[i];
      if (pt.x + w < kCardWidth && pt.x > 0 && pt.y + h < kEditBottom && pt.y > 0) {
        at = pt;
        break;
      }
    }
    (void)m_pImage.release();
    (void)m_pMask.release();
    m_pImage.reset(frame.pImage.get());
    m_pMask.reset(frame.pMask.get());
    m_pAreaMask = frame.pAreaMask.get();
    m_rect = {at.x, at.y, at.x + m_size.cx, at.y + m_size.cy};
    if (frame.pImage) frame.pImage->rect = m_rect;
    frame.pAreaMask->rect = {at.x, at.y, at.x + w, at.y + h};
    break;
  }
  BeginPictureItem(this);
  return TRUE;
}

// The camera's preview, the only thing to stop here, comes with the camera.
BOOL CAnimationData::EndEdit(WORD) {
  StopCameraPreview(this);
  return TRUE;
}
