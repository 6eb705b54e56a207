#pragma once
// The track bar's settings and rules, apart from the window that shows them.
//
// TTrackBarCore keeps every setting in its fields and talks to the common control only through numbered
// track-bar messages (SendTrackBar), so the Windows control (vel_track_bar_win.h) is a thin shell and the rules
// are tested without a window. While there is no window every setter only stores; ReplayIntoWindow() pushes the
// whole state into a new window in its fixed order; TrackBarScrolled() takes the position back from the window
// after the user moved the thumb.

#include <cstdint>
#include <string>

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };

// Messages and styles of the common control ("msctls_trackbar32"), by number.
namespace TrackBarMsg {
inline constexpr unsigned GetPos = 0x400;
inline constexpr unsigned SetPos = 0x405;
inline constexpr unsigned SetRangeMin = 0x407;
inline constexpr unsigned SetRangeMax = 0x408;
inline constexpr unsigned SetSel = 0x40A;
inline constexpr unsigned ClearSel = 0x413;
inline constexpr unsigned SetTicFreq = 0x414;
inline constexpr unsigned SetPageSize = 0x415;
inline constexpr unsigned SetLineSize = 0x417;
inline constexpr unsigned SetThumbLength = 0x41B;
inline constexpr unsigned GetThumbLength = 0x41C;
}  // namespace TrackBarMsg

namespace TrackBarStyle {
inline constexpr std::uint32_t Vert = 0x0002;
inline constexpr std::uint32_t AutoTicks = 0x0001;
inline constexpr std::uint32_t Top = 0x0004;
inline constexpr std::uint32_t Both = 0x0008;
inline constexpr std::uint32_t NoTicks = 0x0010;
inline constexpr std::uint32_t EnableSelRange = 0x0020;
inline constexpr std::uint32_t FixedLength = 0x0040;
inline constexpr std::uint32_t NoThumb = 0x0080;
}  // namespace TrackBarStyle

// The window style bits the settings ask for (added to the toolkit's own).
std::uint32_t TrackBarWindowStyle(TTrackBarOrientation orientation, TTickStyle tickStyle, TTickMark tickMarks,
                                  bool sliderVisible);
// The class style: no redraw on resize (0x0001, 0x0002), double-clicks delivered (0x0008).
std::uint32_t TrackBarClassStyle(std::uint32_t classStyle);

// lParam of TBM_SETSEL: the low 16 bits of start in the low word, of end in the high word.
std::uint32_t TrackBarSelection(std::int32_t selStart, std::int32_t selEnd);

class TTrackBarCore {
 public:
  virtual ~TTrackBarCore() = default;

  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle value);
  std::int32_t LineSize() const { return FLineSize; }
  void SetLineSize(std::int32_t value);
  std::int32_t PageSize() const { return FPageSize; }
  void SetPageSize(std::int32_t value);
  // Asks the window while there is one (the user's system may have changed it), else the stored value.
  std::int32_t ThumbLength();
  void SetThumbLength(std::int32_t value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool value);
  std::int32_t Min() const { return FMin; }
  // Ignored (no error) when above Max.
  void SetMin(std::int32_t value);
  std::int32_t Max() const { return FMax; }
  // Ignored (no error) when below Min.
  void SetMax(std::int32_t value);
  std::int32_t Frequency() const { return FFrequency; }
  void SetFrequency(std::int32_t value);
  std::int32_t Position() const { return FPosition; }
  void SetPosition(std::int32_t value);
  std::int32_t SelStart() const { return FSelStart; }
  void SetSelStart(std::int32_t value);
  std::int32_t SelEnd() const { return FSelEnd; }
  void SetSelEnd(std::int32_t value);

  virtual std::string ClassName() const = 0;

 protected:
  // The one place where Min, Max and Position change. Throws EInvalidOperation when max < min.
  void SetRangeAndPosition(std::int32_t position, std::int32_t min, std::int32_t max);
  void ApplySelection();
  // Pushes the whole state into a newly created window, in the order the common control needs.
  void ReplayIntoWindow();
  // After the window reported a scroll: the window's position, unchecked, then DoChange (every time).
  void TrackBarScrolled();

  // Called after each change of Position (also without a window) and after each scroll notification.
  virtual void DoChange() = 0;

  virtual bool HasTrackBarWindow() const = 0;
  virtual std::intptr_t SendTrackBar(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  virtual void RecreateTrackBar() = 0;
  // width <-> height, left and top kept.
  virtual void SwapTrackBarSize() = 0;
  // Loading from layout data or inside BeginUpdate / EndUpdate.
  virtual bool TrackBarLoadingOrUpdating() const = 0;

 private:
  void Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  std::int32_t FLineSize = 1;
  std::int32_t FPageSize = 2;
  std::int32_t FThumbLength = 20;
  bool FSliderVisible = true;
  std::int32_t FMin = 0;
  std::int32_t FMax = 10;
  std::int32_t FFrequency = 1;
  std::int32_t FPosition = 0;
  std::int32_t FSelStart = 0;
  std::int32_t FSelEnd = 0;
};
