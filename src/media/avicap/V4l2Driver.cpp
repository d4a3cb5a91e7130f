// V4L2 cameras: YUYV or MJPEG pictures, taken by memory-mapped streaming and turned
// into 24-bit DIBs by the codecs. The picture size is the nearest the camera offers.
#include "media/avicap/CaptureDriver.h"

#include "media/codecs/VideoCodec.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace media::capture {
namespace {

// A signal can interrupt the call before it has done its work, so EINTR is retried; any other
// failure goes back to the caller with errno set.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ::ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}

// The stream runs from a successful Configure until the next Configure or Close; Grab only takes
// pictures out of it. Decoder, mapped buffers and size belong together and are set up anew with
// each format.
class V4l2Driver : public CaptureDriver {
 public:
  explicit V4l2Driver(std::string device) : device_(std::move(device)) {}
  ~V4l2Driver() override { Close(); }

  std::string Name() const override { return card_ + " (V4L2)"; }
  std::string Version() const override { return device_; }

  bool Connect() override {
    // Non-blocking, so that taking a buffer never hangs; the waiting is left to poll in Grab,
    // which has a time limit.
    fd_ = ::open(device_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    v4l2_capability cap = {};
    if (Ioctl(fd_, VIDIOC_QUERYCAP, &cap) < 0 || !(cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) ||
        !(cap.capabilities & V4L2_CAP_STREAMING)) {
      Close();
      return false;
    }
    card_ = reinterpret_cast<const char*>(cap.card);
    // The size is only a first request; Configure keeps whatever the camera settles on.
    return Configure(320, 240);
  }

  std::vector<BYTE> VideoFormat() const override {
    std::vector<BYTE> f(40);
    BITMAPINFOHEADER h = {40, width_, height_, 1, 24, 0, DWORD(codecs::DibStride(width_, 24) * height_), 0, 0, 0, 0};
    std::memcpy(f.data(), &h, 40);
    return f;
  }

  bool SetVideoFormat(const BITMAPINFOHEADER& w) override {
    if (w.biBitCount != 24 || w.biCompression != 0 || w.biWidth <= 0 || w.biHeight <= 0) return false;
    // The camera may choose another size here too, so the result has to be read back through
    // VideoFormat.
    return Configure(int(w.biWidth), int(w.biHeight));
  }

  bool Grab(long, std::vector<BYTE>& bits) override {
    if (fd_ < 0 || !decoder_) return false;
    pollfd p = {fd_, POLLIN, 0};
    // Waits up to two seconds for a filled buffer; a timeout counts as a failed grab, just as an
    // error does.
    if (::poll(&p, 1, 2000) <= 0) return false;
    v4l2_buffer b = {};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_DQBUF, &b) < 0) return false;
    const Mapped& m = maps_[b.index];
    // Decoding must come before the buffer is queued again, because from then on the camera may
    // overwrite the mapped memory.
    const LONG r = decoder_->Decode(static_cast<const BYTE*>(m.start), b.bytesused, 24, frame_);
    Ioctl(fd_, VIDIOC_QBUF, &b);
    // Checked only after the buffer is back in the queue; returning earlier on a damaged picture
    // would lose one buffer each time until none were left.
    if (r != ICERR_OK) return false;
    const BITMAPINFOHEADER* h = frame_.Header();
    // A compressed picture carries its own size. One that differs from the announced format is
    // dropped, as the bits would not fit the header VideoFormat gives out.
    if (h->biWidth != width_ || h->biHeight != height_) return false;
    bits.assign(frame_.Bits(), frame_.Bits() + h->biSizeImage);
    return true;
  }

 private:
  struct Mapped {
    // mmap reports failure with MAP_FAILED, not null, so this value marks an entry without a
    // mapping.
    void* start = MAP_FAILED;
    size_t length = 0;
  };

  bool Configure(int width, int height) {
    // The old stream and its buffers must go first: V4L2 drivers commonly refuse a new format
    // while buffers are allocated.
    StopStreaming();
    for (__u32 pixel : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}) {
      v4l2_format f = {};
      f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      f.fmt.pix.width = __u32(width);
      f.fmt.pix.height = __u32(height);
      f.fmt.pix.pixelformat = pixel;
      f.fmt.pix.field = V4L2_FIELD_NONE;
      // VIDIOC_S_FMT may succeed yet substitute another pixel format, so the answer is compared. A
      // changed width or height is accepted and stored.
      if (Ioctl(fd_, VIDIOC_S_FMT, &f) < 0 || f.fmt.pix.pixelformat != pixel) continue;
      width_ = int(f.fmt.pix.width);
      height_ = int(f.fmt.pix.height);
      // Describes the camera's data as an AVI-style header so the codecs can pick a decoder;
      // V4L2's YUYV has the same byte layout as YUY2.
      BITMAPINFOHEADER in = {40, width_, height_, 1, 16,
                             pixel == V4L2_PIX_FMT_YUYV ? mmioFOURCC('Y', 'U', 'Y', '2') : mmioFOURCC('M', 'J', 'P', 'G'),
                             f.fmt.pix.sizeimage, 0, 0, 0, 0};
      LONG err = 0;
      decoder_ = codecs::MakeDecoder(reinterpret_cast<const BYTE*>(&in), 40, err);
      if (decoder_ && StartStreaming()) return true;
    }
    return false;
  }

  bool StartStreaming() {
    v4l2_requestbuffers req = {};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The driver may grant a number other than 4, and the loop below goes by its answer. With at
    // least two, the camera can fill one while Grab reads another.
    if (Ioctl(fd_, VIDIOC_REQBUFS, &req) < 0 || req.count < 2) return false;
    for (__u32 i = 0; i < req.count; ++i) {
      v4l2_buffer b = {};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      b.index = i;
      if (Ioctl(fd_, VIDIOC_QUERYBUF, &b) < 0) return false;
      Mapped m;
      m.length = b.length;
      m.start = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, b.m.offset);
      if (m.start == MAP_FAILED) return false;
      maps_.push_back(m);
      // Buffers are queued before streaming starts, so the camera has somewhere to put its first
      // pictures.
      if (Ioctl(fd_, VIDIOC_QBUF, &b) < 0) return false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    streaming_ = Ioctl(fd_, VIDIOC_STREAMON, &type) == 0;
    return streaming_;
  }

  void StopStreaming() {
    if (fd_ < 0) return;
    if (streaming_) {
      int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      Ioctl(fd_, VIDIOC_STREAMOFF, &type);
      streaming_ = false;
    }
    // Unmapping follows STREAMOFF and precedes the release below, since buffers that are still
    // mapped can keep the driver from freeing them.
    for (Mapped& m : maps_) {
      if (m.start != MAP_FAILED) ::munmap(m.start, m.length);
    }
    maps_.clear();
    v4l2_requestbuffers req = {};
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    Ioctl(fd_, VIDIOC_REQBUFS, &req);  // count 0: the buffers go
  }

  void Close() {
    StopStreaming();
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close harmless, as when Connect has failed and the destructor runs later.
    fd_ = -1;
  }

  std::string device_, card_;
  int fd_ = -1;
  int width_ = 0, height_ = 0;
  bool streaming_ = false;
  std::vector<Mapped> maps_;
  std::unique_ptr<codecs::VideoDecoder> decoder_;
  codecs::PackedDib frame_;
};

}  // namespace

// Asks only for the capabilities and sets no format; card is written only when the device
// qualifies.
bool ProbeV4l2(const std::string& device, std::string& card) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability cap = {};
  const bool ok = Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && (cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) &&
                  (cap.capabilities & V4L2_CAP_STREAMING);
  if (ok) card = reinterpret_cast<const char*>(cap.card);
  ::close(fd);
  return ok;
}

std::unique_ptr<CaptureDriver> MakeV4l2Driver(const std::string& device) {
  return std::make_unique<V4l2Driver>(device);
}

}  // namespace media::capture
