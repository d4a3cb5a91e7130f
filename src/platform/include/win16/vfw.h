// VFW: the AVI file library (AVIFile), the video compression manager (ICM) and the
// capture window library (AVICAP). The media layer implements these calls; programs
// link it. Records are laid out with this platform's widths (RECT, UINT and BOOL are
// 32 bits here), so callers pass sizeof of the records, never their 16-bit sizes.
#pragma once

#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/mmsystem.h>
#include <win16/types.h>
#include <win16/user.h>

typedef LONG HRESULT;
typedef struct AviFileObject* PAVIFILE;
typedef struct AviStreamObject* PAVISTREAM;
typedef struct AviFrameReader* PGETFRAME;
typedef struct CLSID_ {
  DWORD data[4];
} CLSID;
typedef CLSID* LPCLSID;

// ---- Results ---------------------------------------------------------------------------
#define AVIERR_OK 0L
#define MAKE_AVIERR(error) ((HRESULT)(0x80040000UL | (0x4000 + (error))))
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_INTERNAL MAKE_AVIERR(104)
#define AVIERR_BADFLAGS MAKE_AVIERR(105)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADSIZE MAKE_AVIERR(107)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_COMPRESSOR MAKE_AVIERR(112)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)
#define AVIERR_READONLY MAKE_AVIERR(114)
#define AVIERR_NODATA MAKE_AVIERR(115)
#define AVIERR_BUFFERTOOSMALL MAKE_AVIERR(116)
#define AVIERR_CANTCOMPRESS MAKE_AVIERR(117)
#define AVIERR_USERABORT MAKE_AVIERR(198)
#define AVIERR_ERROR MAKE_AVIERR(199)

// ---- Stream types, flags --------------------------------------------------------------
#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define streamtypeAUDIO mmioFOURCC('a', 'u', 'd', 's')
#define AVIIF_LIST 0x00000001L
#define AVIIF_KEYFRAME 0x00000010L
#define AVIIF_NOTIME 0x00000100L
#define AVISTREAMREAD_CONVENIENT (-1L)

struct AVISTREAMINFO {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;  // rate / scale = samples per second
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;  // in samples (frames for video)
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;  // 0: samples of varying size (video)
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  char szName[64];
};
typedef AVISTREAMINFO* LPAVISTREAMINFO;

#define AVICOMPRESSF_INTERLEAVE 0x00000001
#define AVICOMPRESSF_DATARATE 0x00000002
#define AVICOMPRESSF_KEYFRAMES 0x00000004
#define AVICOMPRESSF_VALID 0x00000008

struct AVICOMPRESSOPTIONS {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwKeyFrameEvery;  // 0: the compressor's own choice
  DWORD dwQuality;        // 0..10000; (DWORD)-1 the compressor's default
  DWORD dwBytesPerSecond;
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
};
typedef AVICOMPRESSOPTIONS* LPAVICOMPRESSOPTIONS;

// ---- AVIFile ----------------------------------------------------------------------------
// Files are named by DOS paths. A file opened with OF_CREATE | OF_WRITE is written to a
// new name beside it and renamed into place when its last reference goes.
void WINAPI AVIFileInit(void);
void WINAPI AVIFileExit(void);
HRESULT WINAPI AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
ULONG_PTR WINAPI AVIFileAddRef(PAVIFILE pfile);
ULONG_PTR WINAPI AVIFileRelease(PAVIFILE pfile);
HRESULT WINAPI AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam);
HRESULT WINAPI AVIFileCreateStream(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFO* psi);

ULONG_PTR WINAPI AVIStreamAddRef(PAVISTREAM pavi);
ULONG_PTR WINAPI AVIStreamRelease(PAVISTREAM pavi);
HRESULT WINAPI AVIStreamInfo(PAVISTREAM pavi, AVISTREAMINFO* psi, LONG lSize);
// lpFormat NULL: *lpcbFormat receives the format's size. A buffer smaller than the
// format receives its first bytes and the result is AVIERR_BUFFERTOOSMALL.
HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat,
                                   LONG* lpcbFormat);
HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat);
LONG WINAPI AVIStreamStart(PAVISTREAM pavi);
LONG WINAPI AVIStreamLength(PAVISTREAM pavi);
// lpBuffer NULL: the sizes only. lSamples AVISTREAMREAD_CONVENIENT: one video frame, or
// as much sound as the chunk at lStart holds.
HRESULT WINAPI AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer,
                             LONG cbBuffer, LONG* plBytes, LONG* plSamples);
HRESULT WINAPI AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer,
                              LONG cbBuffer, DWORD dwFlags, LONG* plSampWritten,
                              LONG* plBytesWritten);
// Whether the sample at lPos is a key frame.
BOOL WINAPI AVIStreamIsKeyFrame(PAVISTREAM pavi, LONG lPos);

// lpbiWanted NULL: the default format (24 bits, or 8 bits with the stream's palette
// when the stream holds 8-bit pictures); otherwise its biBitCount (8 or 24) is used.
PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted);
// A packed DIB owned by the reader, good until the next call; NULL when the frame
// cannot be had.
LPVOID WINAPI AVIStreamGetFrame(PGETFRAME pgf, LONG lPos);
HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME pgf);

// A stream that compresses the frames written to it into psSource (a stream of a file
// being written) with the compressor of lpOptions->fccHandler.
HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                       AVICOMPRESSOPTIONS* lpOptions, CLSID* pclsidHandler);

// ---- Video compression manager ----------------------------------------------------------
#define ICTYPE_VIDEO mmioFOURCC('v', 'i', 'd', 'c')
#define ICMODE_COMPRESS 1
#define ICMODE_DECOMPRESS 2
#define ICMODE_QUERY 4
#define ICERR_OK 0L
#define ICERR_UNSUPPORTED (-1L)
#define ICERR_BADFORMAT (-2L)
#define ICERR_MEMORY (-3L)
#define ICERR_INTERNAL (-4L)
#define ICERR_BADFLAGS (-5L)
#define ICERR_BADPARAM (-6L)
#define ICERR_BADSIZE (-7L)
#define ICERR_BADHANDLE (-8L)
#define ICERR_ERROR (-100L)
#define ICCOMPRESS_KEYFRAME 0x00000001L
#define ICDECOMPRESS_NOTKEYFRAME 0x08000000L

// A compressor or decompressor for a four-character code; NULL when there is none.
HIC WINAPI ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode);
LRESULT WINAPI ICClose(HIC hic);
// Decompresses one picture (lpbiIn names its codec and size) into the output format,
// which must be 8 bits (with the colour table the codec gives) or 24 bits.
LRESULT WINAPI ICDecompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiFormat,
                            LPVOID lpData, LPBITMAPINFOHEADER lpbi, LPVOID lpBits);
// Compresses one 24-bit picture; *lpdwFlags gets AVIIF_KEYFRAME for a key frame and
// lpbiOutput->biSizeImage the compressed size. lpData must hold the worst case
// (ICCompressGetSize).
LRESULT WINAPI ICCompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiOutput, LPVOID lpData,
                          LPBITMAPINFOHEADER lpbiInput, LPVOID lpBits, LPDWORD lpckid,
                          LPDWORD lpdwFlags, LONG lFrameNum, DWORD dwFrameSize,
                          DWORD dwQuality, LPBITMAPINFOHEADER lpbiPrev, LPVOID lpPrev);
DWORD WINAPI ICCompressGetSize(HIC hic, LPBITMAPINFOHEADER lpbiInput);
// One picture decompressed into a new packed DIB in a movable global block (the
// default format when lpbiOut is NULL); NULL on failure. hic NULL: the codec named by
// the input's biCompression.
HANDLE WINAPI ICImageDecompress(HIC hic, UINT uiFlags, LPBITMAPINFO lpbiIn, LPVOID lpBits,
                                LPBITMAPINFO lpbiOut);

// ---- Capture window library --------------------------------------------------------------
struct VIDEOHDR {
  LPBYTE lpData;
  DWORD dwBufferLength;
  DWORD dwBytesUsed;
  DWORD dwTimeCaptured;  // ms from the start of the capture
  ULONG_PTR dwUser;
  DWORD dwFlags;
  ULONG_PTR dwReserved[4];
};
typedef VIDEOHDR* LPVIDEOHDR;
#define VHDR_DONE 0x00000001
#define VHDR_PREPARED 0x00000002
#define VHDR_INQUEUE 0x00000004
#define VHDR_KEYFRAME 0x00000008

struct CAPDRIVERCAPS {
  UINT wDeviceIndex;
  BOOL fHasOverlay;
  BOOL fHasDlgVideoSource;
  BOOL fHasDlgVideoFormat;
  BOOL fHasDlgVideoDisplay;
  BOOL fCaptureInitialized;
  BOOL fDriverSuppliesPalettes;
  HANDLE hVideoIn;
  HANDLE hVideoOut;
  HANDLE hVideoExtIn;
  HANDLE hVideoExtOut;
};
typedef CAPDRIVERCAPS* LPCAPDRIVERCAPS;

struct CAPSTATUS {
  UINT uiImageWidth;
  UINT uiImageHeight;
  BOOL fLiveWindow;
  BOOL fOverlayWindow;
  BOOL fScale;
  POINT ptScroll;
  BOOL fUsingDefaultPalette;
  BOOL fAudioHardware;
  BOOL fCapFileExists;
  DWORD dwCurrentVideoFrame;
  DWORD dwCurrentVideoFramesDropped;
  DWORD dwCurrentWaveSamples;
  DWORD dwCurrentTimeElapsedMS;
  HPALETTE hPalCurrent;
  BOOL fCapturingNow;
  DWORD dwReturn;
  UINT wNumVideoAllocated;
  UINT wNumAudioAllocated;
};
typedef CAPSTATUS* LPCAPSTATUS;

struct CAPTUREPARMS {
  DWORD dwRequestMicroSecPerFrame;
  BOOL fMakeUserHitOKToCapture;
  UINT wPercentDropForError;
  BOOL fYield;
  DWORD dwIndexSize;
  UINT wChunkGranularity;
  BOOL fUsingDOSMemory;
  UINT wNumVideoRequested;
  BOOL fCaptureAudio;
  UINT wNumAudioRequested;
  UINT vKeyAbort;
  BOOL fAbortLeftMouse;
  BOOL fAbortRightMouse;
  BOOL fLimitEnabled;
  UINT wTimeLimit;  // seconds
  BOOL fMCIControl;
  BOOL fStepMCIDevice;
  DWORD dwMCIStartTime;
  DWORD dwMCIStopTime;
  BOOL fStepCaptureAt2x;
  UINT wStepCaptureAverageFrames;
  DWORD dwAudioBufferSize;
  BOOL fDisableWriteCache;
};
typedef CAPTUREPARMS* LPCAPTUREPARMS;

typedef LRESULT(CALLBACK* CAPYIELDCALLBACK)(HWND hWnd);
typedef LRESULT(CALLBACK* CAPSTATUSCALLBACK)(HWND hWnd, int nID, LPCSTR lpsz);
typedef LRESULT(CALLBACK* CAPERRORCALLBACK)(HWND hWnd, int nID, LPCSTR lpsz);
typedef LRESULT(CALLBACK* CAPVIDEOCALLBACK)(HWND hWnd, LPVIDEOHDR lpVHdr);
typedef LRESULT(CALLBACK* CAPWAVECALLBACK)(HWND hWnd, LPWAVEHDR lpWHdr);

#define WM_CAP_START WM_USER
#define WM_CAP_GET_CAPSTREAMPTR (WM_CAP_START + 1)
#define WM_CAP_SET_CALLBACK_ERROR (WM_CAP_START + 2)
#define WM_CAP_SET_CALLBACK_STATUS (WM_CAP_START + 3)
#define WM_CAP_SET_CALLBACK_YIELD (WM_CAP_START + 4)
#define WM_CAP_SET_CALLBACK_FRAME (WM_CAP_START + 5)
#define WM_CAP_SET_CALLBACK_VIDEOSTREAM (WM_CAP_START + 6)
#define WM_CAP_SET_CALLBACK_WAVESTREAM (WM_CAP_START + 7)
#define WM_CAP_GET_USER_DATA (WM_CAP_START + 8)
#define WM_CAP_SET_USER_DATA (WM_CAP_START + 9)
#define WM_CAP_DRIVER_CONNECT (WM_CAP_START + 10)
#define WM_CAP_DRIVER_DISCONNECT (WM_CAP_START + 11)
#define WM_CAP_DRIVER_GET_NAME (WM_CAP_START + 12)
#define WM_CAP_DRIVER_GET_VERSION (WM_CAP_START + 13)
#define WM_CAP_DRIVER_GET_CAPS (WM_CAP_START + 14)
#define WM_CAP_FILE_SET_CAPTURE_FILE (WM_CAP_START + 20)
#define WM_CAP_FILE_GET_CAPTURE_FILE (WM_CAP_START + 21)
#define WM_CAP_SET_AUDIOFORMAT (WM_CAP_START + 35)
#define WM_CAP_GET_AUDIOFORMAT (WM_CAP_START + 36)
#define WM_CAP_DLG_VIDEOFORMAT (WM_CAP_START + 41)
#define WM_CAP_DLG_VIDEOSOURCE (WM_CAP_START + 42)
#define WM_CAP_DLG_VIDEODISPLAY (WM_CAP_START + 43)
#define WM_CAP_GET_VIDEOFORMAT (WM_CAP_START + 44)
#define WM_CAP_SET_VIDEOFORMAT (WM_CAP_START + 45)
#define WM_CAP_DLG_VIDEOCOMPRESSION (WM_CAP_START + 46)
#define WM_CAP_SET_PREVIEW (WM_CAP_START + 50)
#define WM_CAP_SET_OVERLAY (WM_CAP_START + 51)
#define WM_CAP_SET_PREVIEWRATE (WM_CAP_START + 52)
#define WM_CAP_SET_SCALE (WM_CAP_START + 53)
#define WM_CAP_GET_STATUS (WM_CAP_START + 54)
#define WM_CAP_GRAB_FRAME (WM_CAP_START + 60)
#define WM_CAP_GRAB_FRAME_NOSTOP (WM_CAP_START + 61)
#define WM_CAP_SEQUENCE (WM_CAP_START + 62)
#define WM_CAP_SEQUENCE_NOFILE (WM_CAP_START + 63)
#define WM_CAP_SET_SEQUENCE_SETUP (WM_CAP_START + 64)
#define WM_CAP_GET_SEQUENCE_SETUP (WM_CAP_START + 65)
#define WM_CAP_STOP (WM_CAP_START + 68)
#define WM_CAP_ABORT (WM_CAP_START + 69)
#define WM_CAP_PAL_PASTE (WM_CAP_START + 82)

// Error and status numbers handed to the callbacks.
#define IDS_CAP_BEGIN 300
#define IDS_CAP_END 301
#define IDS_CAP_NODISK_SPACE 407
#define IDS_CAP_CANTOPEN 409
#define IDS_CAP_WRITEERROR 414
#define IDS_CAP_NO_FRAME_CAP_ERROR 434
#define IDS_CAP_STAT_CAP_INIT 500
#define IDS_CAP_STAT_CAP_FINI 501
#define IDS_CAP_STAT_VIDEOCURRENT 503

// A capture window: a child (or pop-up) that previews and captures the connected
// driver's pictures. Drivers 0..9: with --camera none there are none.
HWND WINAPI capCreateCaptureWindow(LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                                   int nWidth, int nHeight, HWND hwndParent, int nID);
BOOL WINAPI capGetDriverDescription(UINT wDriverIndex, LPSTR lpszName, int cbName,
                                    LPSTR lpszVer, int cbVer);
