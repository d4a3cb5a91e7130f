#include "common/PhotoFile.h"

#include "common/ByteSource.h"
#include "common/DibLayout.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>
#include <png.h>

namespace {

// A photograph of more pixels than this is refused rather than decoded: a small file
// can claim an enormous picture. (JPEG files are first scaled down while decoding.)
constexpr uint64_t kMaxDecodedPixels = uint64_t(64) << 20;
// Files bigger than this are not photographs a user puts on a card.
constexpr uint64_t kMaxFileBytes = uint64_t(256) << 20;

bool EndsWithNoCase(LPCSTR s, LPCSTR suffix) {
  const size_t n = std::strlen(s), m = std::strlen(suffix);
  if (n < m) return false;
  for (size_t i = 0; i < m; ++i) {
    char a = s[n - m + i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (a != suffix[i]) return false;
  }
  return true;
}

bool ReadWholeFile(LPCSTR path, std::vector<BYTE>* pBytes) {
  const HFILE hFile = _lopen(path, READ);
  if (hFile == HFILE_ERROR) return false;
  dibio::FileSource source(hFile);
  const uint64_t size = source.Size();
  bool ok = size > 0 && size <= kMaxFileBytes;
  if (ok) {
    pBytes->resize(size_t(size));
    ok = source.ReadAt(0, pBytes->data(), size);
  }
  _lclose(hFile);
  return ok;
}

// ---- JPEG -------------------------------------------------------------------------

// libjpeg reports errors by calling error_exit, which must not return: it jumps back
// into DecodeJpeg, which then frees what the decoder holds.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool bCutShort = false;
};

void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// Warnings are not shown; data that ends early marks the file as damaged.
void JpegWarning(j_common_ptr cinfo, int level) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (level < 0 && (err->mgr.msg_code == JWRN_JPEG_EOF || err->mgr.msg_code == JWRN_HIT_MARKER))
    err->bCutShort = true;
}
void JpegNoMessage(j_common_ptr) {}

// Everything the decoder works on, kept out of DecodeJpeg's own locals so that it is
// intact after a jump back from an error.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  JpegError err;
  RgbPicture picture;
  WORD nOrientation = 1;
};

// The largest power-of-two reduction (at most 8) that leaves the picture at least as
// big as the fitted size, so that area averaging does the final step.
unsigned JpegScaleDenominator(JDIMENSION w, JDIMENSION h, bool bTurned) {
  const uint64_t maxW = bTurned ? kPhotoMaxHeight : kPhotoMaxWidth;
  const uint64_t maxH = bTurned ? kPhotoMaxWidth : kPhotoMaxHeight;
  unsigned d = 1;
  while (d < 8 && uint64_t(w) >= maxW * 2 * d && uint64_t(h) >= maxH * 2 * d) d *= 2;
  return d;
}

bool RunJpeg(JpegJob* job, const BYTE* data, size_t size) {
  jpeg_decompress_struct& cinfo = job->cinfo;
  cinfo.err = jpeg_std_error(&job->err.mgr);
  job->err.mgr.error_exit = JpegErrorExit;
  job->err.mgr.emit_message = JpegWarning;
  job->err.mgr.output_message = JpegNoMessage;
  if (setjmp(job->err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      job->nOrientation = ExifOrientation(m->data, m->data_length);
      break;
    }
  }
  cinfo.out_color_space = JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = JpegScaleDenominator(cinfo.image_width, cinfo.image_height, job->nOrientation >= 5);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  const uint64_t pixels = uint64_t(cinfo.output_width) * cinfo.output_height;
  if (cinfo.output_components != 3 || pixels == 0 || pixels > kMaxDecodedPixels ||
      cinfo.output_width > JDIMENSION(diblayout::kMaxDimension) ||
      cinfo.output_height > JDIMENSION(diblayout::kMaxDimension)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  RgbPicture& pic = job->picture;
  pic.width = LONG(cinfo.output_width);
  pic.height = LONG(cinfo.output_height);
  pic.rgb.resize(size_t(pixels) * 3);
  const size_t stride = size_t(pic.width) * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pic.rgb.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  // A file cut short decodes with a warning and grey rows: it is damaged all the same.
  const bool whole = !job->err.bCutShort;
  jpeg_destroy_decompress(&cinfo);
  return whole;
}

std::unique_ptr<CDib> Finish(RgbPicture picture, WORD nOrientation) {
  picture = OrientPicture(std::move(picture), nOrientation);
  picture = FitPicture(std::move(picture), kPhotoMaxWidth, kPhotoMaxHeight);
  return DibFromRgb(picture);
}

}  // namespace

PictureFileKind PictureKindFromName(LPCSTR path) {
  if (EndsWithNoCase(path, ".png")) return PICTURE_FILE_PNG;
  if (EndsWithNoCase(path, ".jpg") || EndsWithNoCase(path, ".jpeg")) return PICTURE_FILE_JPEG;
  return PICTURE_FILE_BMP;
}

std::unique_ptr<CDib> LoadPictureFile(LPCSTR path) {
  const PictureFileKind kind = PictureKindFromName(path);
  if (kind == PICTURE_FILE_BMP) {
    auto dib = std::make_unique<CDib>();
    if (!dib->LoadBitmapFile(path)) return nullptr;
    return dib;
  }
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, &bytes)) return nullptr;
  return kind == PICTURE_FILE_PNG ? DecodePng(bytes.data(), bytes.size())
                                  : DecodeJpeg(bytes.data(), bytes.size());
}

std::unique_ptr<CDib> DecodeJpeg(const BYTE* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;  // SOI
  auto job = std::make_unique<JpegJob>();
  if (!RunJpeg(job.get(), data, size)) return nullptr;
  return Finish(std::move(job->picture), job->nOrientation);
}

std::unique_ptr<CDib> DecodePng(const BYTE* data, size_t size) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  const uint64_t pixels = uint64_t(image.width) * image.height;
  if (pixels == 0 || pixels > kMaxDecodedPixels || image.width > png_uint_32(diblayout::kMaxDimension) ||
      image.height > png_uint_32(diblayout::kMaxDimension)) {
    png_image_free(&image);
    return nullptr;
  }
  // Transparent parts are shown over white, as on a sheet of paper.
  image.format = PNG_FORMAT_RGB;
  const png_color white = {255, 255, 255};
  RgbPicture pic;
  pic.width = LONG(image.width);
  pic.height = LONG(image.height);
  pic.rgb.resize(size_t(pixels) * 3);
  if (!png_image_finish_read(&image, &white, pic.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  png_image_free(&image);
  return Finish(std::move(pic), 1);
}

WORD ExifOrientation(const BYTE* data, size_t size) {
  if (!data || size == 0) return 1;
  ExifData* ed = exif_data_new_from_data(data, static_cast<unsigned int>(size));
  if (!ed) return 1;
  WORD n = 1;
  if (ExifEntry* e = exif_data_get_entry(ed, EXIF_TAG_ORIENTATION)) {
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->size >= 2) {
      const ExifShort v = exif_get_short(e->data, exif_data_get_byte_order(ed));
      if (v >= 1 && v <= 8) n = WORD(v);
    }
  }
  exif_data_unref(ed);
  return n;
}

RgbPicture OrientPicture(RgbPicture in, WORD n) {
  if (n < 2 || n > 8) return in;
  const LONG w = in.width, h = in.height;
  const bool turned = n >= 5;
  RgbPicture out;
  out.width = turned ? h : w;
  out.height = turned ? w : h;
  out.rgb.resize(in.rgb.size());
  // For each output pixel (x, y), the stored pixel it shows.
  for (LONG y = 0; y < out.height; ++y) {
    BYTE* d = out.rgb.data() + size_t(y) * out.width * 3;
    for (LONG x = 0; x < out.width; ++x, d += 3) {
      LONG sx = x, sy = y;
      switch (n) {
        case 2: sx = w - 1 - x; break;                  // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;  // upside down
        case 4: sy = h - 1 - y; break;                  // mirrored top to bottom
        case 5: sx = y; sy = x; break;                  // mirrored along the diagonal
        case 6: sx = y; sy = h - 1 - x; break;          // to be turned clockwise
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;  // the other diagonal
        case 8: sx = w - 1 - y; sy = x; break;          // to be turned anticlockwise
      }
      std::memcpy(d, in.rgb.data() + (size_t(sy) * w + sx) * 3, 3);
    }
  }
  return out;
}

RgbPicture FitPicture(RgbPicture in, LONG maxW, LONG maxH) {
  if (in.width <= maxW && in.height <= maxH) return in;
  // The largest size of the same proportions inside the limits.
  LONG ow, oh;
  if (int64_t(in.width) * maxH >= int64_t(in.height) * maxW) {
    ow = maxW;
    oh = LONG((int64_t(in.height) * maxW + in.width / 2) / in.width);
  } else {
    oh = maxH;
    ow = LONG((int64_t(in.width) * maxH + in.height / 2) / in.height);
  }
  if (ow < 1) ow = 1;
  if (oh < 1) oh = 1;
  // Each output pixel is the mean of the source pixels its box covers: columns
  // [x * W / ow, (x + 1) * W / ow), rows likewise. Rows are summed first, then columns.
  std::vector<LONG> colStart(size_t(ow) + 1);
  for (LONG x = 0; x <= ow; ++x) colStart[size_t(x)] = LONG(int64_t(x) * in.width / ow);
  RgbPicture out;
  out.width = ow;
  out.height = oh;
  out.rgb.resize(size_t(ow) * oh * 3);
  std::vector<uint32_t> sums(size_t(in.width) * 3);
  for (LONG y = 0; y < oh; ++y) {
    const LONG y0 = LONG(int64_t(y) * in.height / oh);
    const LONG y1 = LONG(int64_t(y + 1) * in.height / oh);
    std::fill(sums.begin(), sums.end(), 0u);
    for (LONG sy = y0; sy < y1; ++sy) {
      const BYTE* s = in.rgb.data() + size_t(sy) * in.width * 3;
      for (size_t i = 0; i < sums.size(); ++i) sums[i] += s[i];
    }
    BYTE* d = out.rgb.data() + size_t(y) * ow * 3;
    for (LONG x = 0; x < ow; ++x, d += 3) {
      const LONG x0 = colStart[size_t(x)], x1 = colStart[size_t(x) + 1];
      uint64_t r = 0, g = 0, b = 0;
      for (LONG sx = x0; sx < x1; ++sx) {
        r += sums[size_t(sx) * 3];
        g += sums[size_t(sx) * 3 + 1];
        b += sums[size_t(sx) * 3 + 2];
      }
      const uint64_t count = uint64_t(x1 - x0) * uint64_t(y1 - y0);
      d[0] = BYTE((r + count / 2) / count);
      d[1] = BYTE((g + count / 2) / count);
      d[2] = BYTE((b + count / 2) / count);
    }
  }
  return out;
}

std::unique_ptr<CDib> DibFromRgb(const RgbPicture& pic) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create({0, 0, pic.width, pic.height}, 24, nullptr)) return nullptr;
  for (LONG y = 0; y < pic.height; ++y) {
    const BYTE* s = pic.rgb.data() + size_t(y) * pic.width * 3;
    BYTE* d = dib->Row(pic.height - 1 - y);  // rows are stored bottom-up
    for (LONG x = 0; x < pic.width; ++x, s += 3, d += 3) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  }
  return dib;
}
