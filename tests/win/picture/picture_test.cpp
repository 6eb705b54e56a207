// The picture loader under Windows: files opened through ANSI paths, the extension table with its registration,
// icons and metafiles drawn through GDI, and drawing the loaded picture onto a device context.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture/picture_win.h"
#include "toolkit/handles_win.h"
#include "unit/picture/picture_fixtures.h"

namespace {

using picture_fixtures::TBytes;

// Colours are 0xAARRGGBB with a full top byte, the form PixelOf and TCanvas::At answer, so whole
// values can be compared. A COLORREF made by RGB() has red in its lowest byte instead and must not
// be mixed with these.
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Green = 0xFF00FF00;
constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t White = 0xFFFFFFFF;

// Compares the three colour bytes and ignores the fourth; each may be off by up to 4, because JPEG
// does not keep exact values. 0xFFFC0302 is near Red: the differences are 2, 3 and 3. The casts to
// int come before the subtraction so that a negative difference does not wrap around.
testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 4) {
      return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
  }
  return testing::AssertionSuccess();
}

// Opaque RGB of a loaded picture's pixel (GDI leaves the fourth byte of what it draws as it likes).
std::uint32_t PixelOf(const TPicture& picture, int x, int y) {
  // Rows follow each other from the top without padding: in a 2 x 2 picture, (1, 1) is index 1 * 2
  // + 1 = 3. The index is not checked, so callers assert the size first where a wrong one would
  // read past the end.
  return 0xFF000000 | picture.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width()) +
                                       static_cast<std::size_t>(x)];
}

// Answers the fault of a load that must fail. Only EPictureError is caught; another exception goes
// on to the test framework.
TPictureFault FaultOfLoading(TPicture& picture, const std::string& path) {
  try {
    picture.LoadFromFile(path);
  } catch (const EPictureError& e) {
    return e.Fault();
  }
  // A load that succeeds is recorded as a failure here, so a case expecting Unknown cannot pass by
  // way of the value returned below.
  ADD_FAILURE() << path << " loaded";
  return TPictureFault::Unknown;
}

class PictureLoaderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    // The process id keeps test processes running at the same time apart. The closing backslash
    // belongs to the value, so file names are appended directly.
    Folder() = std::string(temp) + "cinelle-picture-" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(Folder().c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // RemoveDirectoryA takes only empty folders, so the contents go first. One level is enough: the
  // only subfolder made here, folder.bmp, stays empty.
  static void TearDownTestSuite() {
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((Folder() + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::string path = Folder() + found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
          DeleteFileA(path.c_str());
        } else if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..") {
          RemoveDirectoryA(path.c_str());
        }
      } while (FindNextFileA(find, &found));
      // The search is closed before the folder is removed, since an open search handle can hold
      // the folder.
      FindClose(find);
    }
    RemoveDirectoryA(Folder().c_str());
  }
  // One string for the whole suite, created at the first call: SetUpTestSuite fills it and each
  // test builds its paths from it.
  static std::string& Folder() {
    static std::string folder;
    return folder;
  }

  // Writes the bytes through the ANSI path and answers that path.
  static std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = Folder() + name;
    // CREATE_ALWAYS empties an existing file. Where the file system ignores case, PHOTO.JPG reuses
    // the file of photo.jpg, but the loader still sees the spelling in the path answered here.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // EXPECT and not ASSERT, which needs a function returning void.
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    // The file was opened without sharing, so nobody can open it for reading until this handle is
    // closed.
    CloseHandle(file);
    return path;
  }

  static TBytes Bmp2x2() { return picture_fixtures::MakeBmp24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}); }

  static TBytes Jpeg4Bands() {
    picture_fixtures::TJpegFields entry;
    entry.Width = 32;
    entry.Height = 24;
    // Four upright bands of 32 / 4 = 8 pixels. The tests sample them at their middles, x = 4, 12,
    // 20 and 28, away from the edges where compression blends neighbours.
    entry.Samples = picture_fixtures::Bands(32, 24, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    return picture_fixtures::EncodeJpeg(entry);
  }

  static TBytes Rle8() {
    picture_fixtures::TBmpFields s;
    s.Width = 3;
    s.Height = 2;
    s.Bits = 8;
    // Compression 1 is BI_RLE8: runs of a count and a palette index, with rows stored from the
    // bottom up.
    s.Compression = 1;
    s.ColorsUsed = 2;
    s.Palette = {0x0000FF, 0xFF0000};
    s.Data = {0x03, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01};  // bottom row red, top row blue
    return picture_fixtures::MakeBmp(s);
  }
};

// ---- Bitmaps and JPEG, names in any case ----------------------------------------------------------------------

TEST_F(PictureLoaderTest, BitmapsAndJpegInAnyCase) {
  for (const char* name : {"plain.bmp", "UPPER.BMP", "Mixed.Bmp"}) {
    // A new picture for each name, so that a load which did nothing cannot pass on the result of
    // the one before.
    TPicture picture;
    picture.LoadFromFile(Write(name, Bmp2x2()));
    ASSERT_EQ(picture.Width(), 2) << name;
    ASSERT_EQ(picture.Height(), 2) << name;
    EXPECT_EQ(PixelOf(picture, 0, 0), Red) << name;
    EXPECT_EQ(PixelOf(picture, 1, 0), Green) << name;
    EXPECT_EQ(PixelOf(picture, 0, 1), Blue) << name;
    EXPECT_EQ(PixelOf(picture, 1, 1), White) << name;
  }
  for (const char* name : {"photo.jpg", "PHOTO.JPG", "photo.jpeg", "Photo.JPEG"}) {
    TPicture picture;
    picture.LoadFromFile(Write(name, Jpeg4Bands()));
    ASSERT_EQ(picture.Width(), 32) << name;
    ASSERT_EQ(picture.Height(), 24) << name;
    EXPECT_TRUE(Near(PixelOf(picture, 4, 12), Red)) << name;
    EXPECT_TRUE(Near(PixelOf(picture, 12, 12), Green)) << name;
    EXPECT_TRUE(Near(PixelOf(picture, 20, 12), Blue)) << name;
    EXPECT_TRUE(Near(PixelOf(picture, 28, 12), White)) << name;
  }
}

// Registration is process-wide, so the whole story is one test: refused, registered, accepted.
TEST_F(PictureLoaderTest, RleAndDibKnownOnlyOnceRegistered) {
  // Both files are good pictures, as the loads after registration show, so the first refusals can
  // only come from their extensions. No other test may register these two, or the outcome would
  // depend on the order of the tests.
  const std::string rle = Write("runs.rle", Rle8());
  const std::string dib = Write("device.DIB", Bmp2x2());
  TPicture picture;
  EXPECT_EQ(FaultOfLoading(picture, rle), TPictureFault::Unknown);
  EXPECT_EQ(FaultOfLoading(picture, dib), TPictureFault::Unknown);
  EXPECT_TRUE(picture.Empty());

  TPicture::RegisterFileFormat("rle", TPictureFormat::Bitmap);
  TPicture::RegisterFileFormat("dib", TPictureFormat::Bitmap);
  picture.LoadFromFile(rle);
  ASSERT_EQ(picture.Width(), 3);
  EXPECT_EQ(PixelOf(picture, 0, 0), Blue);
  EXPECT_EQ(PixelOf(picture, 2, 1), Red);
  picture.LoadFromFile(dib);
  EXPECT_EQ(picture.Width(), 2);
  picture.LoadFromFile(Write("RUNS.RLE", Rle8()));
  EXPECT_EQ(picture.Width(), 3);
}

// ---- Icons and metafiles through GDI --------------------------------------------------------------------------

TEST_F(PictureLoaderTest, IconDrawnAtItsOwnSize) {
  // Each size has its own colour, so a green pixel proves that the 32 x 32 image was drawn and not
  // the 16 x 16 one enlarged.
  const TBytes ico = picture_fixtures::MakeIco({{16, 16, 0xFF0000}, {32, 32, 0x00FF00}});
  for (const char* name : {"app.ico", "APP.ICO"}) {
    TPicture picture;
    picture.LoadFromFile(Write(name, ico));
    ASSERT_EQ(picture.Width(), 32) << name;
    ASSERT_EQ(picture.Height(), 32) << name;
    ASSERT_NE(picture.Bitmap(), nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {16, 16}, {0, 31}, {31, 31}}) {
      EXPECT_EQ(PixelOf(picture, x, y), Green) << name << " at " << x << ", " << y;
    }
  }
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
  TBrushGuard brush(CreateSolidBrush(colour));
  // Declared after the brush and so destroyed before it: a brush must not be deleted while a
  // device context has it selected.
  TSelectObject selected(dc, brush.get());
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
}

TEST_F(PictureLoaderTest, EnhancedMetafileAtTheSizeOfItsFrame) {
  // A frame of 100 x 50 pixels of the screen, in 0.01 mm; red on the left half, blue on the right.
  TWindowDC screen(nullptr);
  const int pixelsX = GetDeviceCaps(screen.get(), HORZRES);
  const int pixelsY = GetDeviceCaps(screen.get(), VERTRES);
  const int mmX = GetDeviceCaps(screen.get(), HORZSIZE);
  const int mmY = GetDeviceCaps(screen.get(), VERTSIZE);
  // The size in millimetres times 100 gives units of 0.01 mm. On a screen 1920 pixels and 508 mm
  // wide, 100 pixels are 100 * 50800 / 1920, rounded to 2646. That rounding is why the loaded size
  // may be off by one pixel.
  const RECT frame{0, 0, MulDiv(100, mmX * 100, pixelsX), MulDiv(50, mmY * 100, pixelsY)};
  const std::string path = Folder() + "drawing.EMF";
  HDC recorder = CreateEnhMetaFileA(screen.get(), path.c_str(), &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  FillWith(recorder, RECT{0, 0, 50, 50}, RGB(255, 0, 0));
  FillWith(recorder, RECT{50, 0, 100, 50}, RGB(0, 0, 255));
  // Closing completes the file on disk; deleting the handle it returns leaves that file in place
  // for the load below.
  DeleteEnhMetaFile(CloseEnhMetaFile(recorder));

  TPicture picture;
  picture.LoadFromFile(path);
  EXPECT_NEAR(picture.Width(), 100, 1);
  EXPECT_NEAR(picture.Height(), 50, 1);
  // A fifth and four fifths of the width, far enough from the seam at 50 for a pixel of rounding
  // not to matter.
  EXPECT_EQ(PixelOf(picture, 20, 25), Red);
  EXPECT_EQ(PixelOf(picture, 80, 25), Blue);
}

TBytes RecordedWindowsMetafile() {
  // Without a file name the metafile is recorded in memory.
  HDC recorder = CreateMetaFileA(nullptr);
  // In this mode the 100 x 50 window is only a set of logical units, which the player maps to
  // whatever size it draws at.
  SetMapMode(recorder, MM_ANISOTROPIC);
  SetWindowOrgEx(recorder, 0, 0, nullptr);
  SetWindowExtEx(recorder, 100, 50, nullptr);
  FillWith(recorder, RECT{0, 0, 50, 50}, RGB(255, 0, 0));
  FillWith(recorder, RECT{50, 0, 100, 50}, RGB(0, 0, 255));
  HMETAFILE metafile = CloseMetaFile(recorder);
  // The first call, without a buffer, answers the size and the second copies the bytes. A failure
  // gives an empty result, which the caller checks for.
  TBytes bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteMetaFile(metafile);
  return bytes;
}

TEST_F(PictureLoaderTest, PlaceableMetafileAtTheSizeOfItsBox) {
  // 100 x 50 units at 96 units per inch: 100 x 50 pixels on a 96-dpi screen.
  TBytes file = picture_fixtures::PlaceableHeader(0, 0, 100, 50, 96);
  const TBytes body = RecordedWindowsMetafile();
  ASSERT_FALSE(body.empty());
  file.insert(file.end(), body.begin(), body.end());
  TWindowDC screen(nullptr);
  const int dpiX = GetDeviceCaps(screen.get(), LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen.get(), LOGPIXELSY);

  TPicture picture;
  picture.LoadFromFile(Write("vector.wmf", file));
  // The expected size follows the screen: at 120 dpi it is 100 * 120 / 96 = 125 wide and 62.5,
  // rounded to 63, high. The sample points below are therefore fractions of the size.
  EXPECT_EQ(picture.Width(), MulDiv(100, dpiX, 96));
  EXPECT_EQ(picture.Height(), MulDiv(50, dpiY, 96));
  EXPECT_EQ(PixelOf(picture, picture.Width() / 5, picture.Height() / 2), Red);
  EXPECT_EQ(PixelOf(picture, picture.Width() * 4 / 5, picture.Height() / 2), Blue);

  // Without the placeable header there is no size: refused.
  EXPECT_EQ(FaultOfLoading(picture, Write("bare.WMF", body)), TPictureFault::Invalid);
}

// ---- Failures -------------------------------------------------------------------------------------------------

TEST_F(PictureLoaderTest, FailuresKeepThePictureHeldBefore) {
  TBytes cut = Bmp2x2();
  // Each 24-bit row takes 6 bytes padded to 8, so 10 of the 16 pixel bytes remain while the
  // headers still promise all of them.
  cut.resize(cut.size() - 6);
  // The folder has a known extension, so the load gets past the name and fails at opening.
  CreateDirectoryA((Folder() + "folder.bmp").c_str(), nullptr);
  // The expected faults show that the extension alone picks the decoder: a good bitmap is Unknown
  // as .gif and a Decoder fault as .jpg.
  const std::vector<std::tuple<const char*, std::string, TPictureFault>> cases{
      {"missing file", Folder() + "missing.bmp", TPictureFault::System},
      {"folder", Folder() + "folder.bmp", TPictureFault::System},
      {"GIF", Write("anim.gif", Bmp2x2()), TPictureFault::Unknown},
      {"PNG", Write("shot.PNG", Bmp2x2()), TPictureFault::Unknown},
      {"no extension", Write("noext", Bmp2x2()), TPictureFault::Unknown},
      {"cut bitmap", Write("cut.bmp", cut), TPictureFault::Truncated},
      {"JPEG of text", Write("text.jpg", TBytes{'h', 'e', 'l', 'l', 'o'}), TPictureFault::Decoder},
      {"bitmap named JPEG", Write("wrong.jpg", Bmp2x2()), TPictureFault::Decoder},
      {"JPEG named bitmap", Write("wrong.bmp", Jpeg4Bands()), TPictureFault::Invalid},
      {"broken icon", Write("broken.ico", TBytes{0, 0, 1, 0, 1, 0}), TPictureFault::Truncated},
      {"broken metafile", Write("broken.emf", TBytes(100, 0)), TPictureFault::Invalid},
  };
  TPicture picture;
  picture.LoadFromFile(Write("kept.bmp", Bmp2x2()));
  // One picture goes through all the cases, so each failed load has the picture from kept.bmp to
  // lose.
  for (const auto& [name, path, fault] : cases) {
    EXPECT_EQ(FaultOfLoading(picture, path), fault) << name;
    ASSERT_EQ(picture.Width(), 2) << name;
    EXPECT_EQ(PixelOf(picture, 0, 0), Red) << name;
  }
  picture.Clear();
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(picture.Bitmap(), nullptr);
}

TEST_F(PictureLoaderTest, PathIsOpenedAsAnsiBytes) {
  // A name outside ASCII in the process's code page: "café" in 1252, "表" (second byte a backslash) in 932.
  const std::string name = GetACP() == 932 ? "\x95\x5C.bmp" : "caf\xE9.bmp";
  TPicture picture;
  // The file is created through CreateFileA, so the load finds it only if the loader reads the
  // same bytes in the same code page.
  picture.LoadFromFile(Write(name, Bmp2x2()));
  EXPECT_EQ(picture.Width(), 2);
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

// A white 32-bit canvas whose pixels can be read.
class TCanvas {
 public:
  TCanvas(int width, int height) : FWidth(width), FDC(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, as At expects. At 32 bits a pixel, rows
    // need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    FBitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The pixel memory belongs to the DIB section and goes with it, so this pointer is valid only
    // as long as FBitmap.
    FBits = static_cast<std::uint32_t*>(bits);
    FOld = SelectObject(FDC.get(), FBitmap.get());
    std::fill(FBits, FBits + width * height, White);
  }
  // Takes the bitmap out of the device context first, because the members are then destroyed in
  // reverse order, FBitmap before FDC.
  ~TCanvas() { SelectObject(FDC.get(), FOld); }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  HDC DC() const { return FDC.get(); }
  std::uint32_t At(int x, int y) const {
    // GDI may batch its drawing; without the flush, the memory could be read before the drawing
    // has reached it.
    GdiFlush();
    return 0xFF000000 | FBits[y * FWidth + x];
  }

 private:
  int FWidth;
  TMemoryDC FDC;
  TBitmapGuard FBitmap;
  std::uint32_t* FBits = nullptr;
  HGDIOBJ FOld = nullptr;
};

TEST_F(PictureLoaderTest, DrawAtOwnSizeAndStretched) {
  TPicture picture;
  picture.LoadFromFile(Write("quad.bmp", Bmp2x2()));

  TCanvas canvas(40, 40);
  // At its own size the picture covers x and y from 5 to 6, so (4, 4) and (7, 7) must stay
  // untouched.
  picture.Draw(canvas.DC(), 5, 5);
  EXPECT_EQ(canvas.At(4, 4), White);
  EXPECT_EQ(canvas.At(5, 5), Red);
  EXPECT_EQ(canvas.At(6, 5), Green);
  EXPECT_EQ(canvas.At(5, 6), Blue);
  EXPECT_EQ(canvas.At(7, 7), White);

  // 2 x 2 stretched over 20 x 20 at (20, 20): each pixel becomes a 10 x 10 square.
  picture.StretchDraw(canvas.DC(), RECT{20, 20, 40, 40});
  EXPECT_EQ(canvas.At(25, 25), Red);
  EXPECT_EQ(canvas.At(35, 25), Green);
  EXPECT_EQ(canvas.At(25, 35), Blue);
  EXPECT_EQ(canvas.At(35, 35), White);
  // The pixel just outside the target's top left corner.
  EXPECT_EQ(canvas.At(19, 19), White);
  EXPECT_EQ(GetStretchBltMode(canvas.DC()), BLACKONWHITE);  // the canvas's own mode is given back
}

}  // namespace
