// Bitmap decoding over any bytes: a picture with every pixel opaque, or EPictureError; never a crash, an
// overrun or an exception of another kind. The icon and metafile header readers of the same unit take the same
// bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/picture_target.h"
#include "picture/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  fuzz::TCheckedTarget target;
  try {
    DecodeBitmap(file, target);
    target.CheckDecoded();
  } catch (const EPictureError&) {
  }

  try {
    const TIconImage icon = ChooseIconImage(file);
    fuzz::Check(icon.Offset <= size && icon.Size <= size - icon.Offset, "the icon image lies outside the file");
  } catch (const EPictureError&) {
  }
  try {
    const TPictureSize emf = EnhancedMetafileSize(file);
    fuzz::Check(emf.Width >= 0 && emf.Height >= 0, "a metafile of negative size");
  } catch (const EPictureError&) {
  }
  try {
    const TPlaceableMetafile wmf = ReadPlaceableMetafile(file);
    const TPictureSize at96 = wmf.SizeAt(96, 96);
    fuzz::Check(at96.Width >= 0 && at96.Height >= 0, "a placeable metafile of negative size");
  } catch (const EPictureError&) {
  }
  return 0;
}
