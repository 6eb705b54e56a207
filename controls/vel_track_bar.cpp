/*
 * Each setter ignores a value equal to the stored one, then stores it and either sends one message
 * or, for a setting that is a window style, has the window rebuilt. Range and position meet in
 * SetRangeAndPosition, which clamps the position and calls DoChange if it moved. Messages sent
 * while no window exists are dropped, which loses nothing because the fields stay authoritative
 * and ReplayIntoWindow sends them later.
 */
#include "controls/vel_track_bar.h"

#include "app/errors.h"

namespace {

// Integers travel in wParam as the bits of the signed value, as the common control reads them back.
std::uintptr_t AsWParam(std::int32_t value) { return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)); }

}  // namespace

// The bits are independent and are combined by OR: vertical, tsAuto, tmBoth and a visible slider
// give 0x40 + 0x20 + 0x02 + 0x01 + 0x08 = 0x6B.
std::uint32_t TrackBarWindowStyle(TTrackBarOrientation orientation, TTickStyle tickStyle, TTickMark tickMarks,
                                  bool sliderVisible) {
  std::uint32_t style = TrackBarStyle::FixedLength | TrackBarStyle::EnableSelRange;
  if (orientation == trVertical) style |= TrackBarStyle::Vert;
  switch (tickStyle) {
    case tsNone:
      style |= TrackBarStyle::NoTicks;
      break;
    case tsAuto:
      style |= TrackBarStyle::AutoTicks;
      break;
    // With neither tick bit set, the control draws just the ticks at both ends of the range.
    case tsManual:
      break;
  }
  switch (tickMarks) {
    case tmBottomRight:
      break;
    case tmTopLeft:
      style |= TrackBarStyle::Top;
      break;
    case tmBoth:
      style |= TrackBarStyle::Both;
      break;
  }
  if (!sliderVisible) style |= TrackBarStyle::NoThumb;
  return style;
}

// Other class bits survive: 0x0003 becomes 0x0008, and 0x0080 becomes 0x0088.
std::uint32_t TrackBarClassStyle(std::uint32_t classStyle) { return (classStyle & ~std::uint32_t{0x0003}) | 0x0008; }

// Start 2 and end 5 give 0x00050002.
std::uint32_t TrackBarSelection(std::int32_t selStart, std::int32_t selEnd) {
  return (static_cast<std::uint32_t>(selStart) & 0xFFFF) | ((static_cast<std::uint32_t>(selEnd) & 0xFFFF) << 16);
}

void TTrackBarCore::Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (HasTrackBarWindow()) SendTrackBar(msg, wParam, lParam);
}

void TTrackBarCore::SetOrientation(TTrackBarOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  // The swap comes before the rebuild so that the new window is created with the final size, for
  // example 45 by 150 instead of 150 by 45. During loading or updating the given bounds are left
  // alone.
  if (!TrackBarLoadingOrUpdating()) SwapTrackBarSize();
  RecreateTrackBar();
}

void TTrackBarCore::SetTickMarks(TTickMark value) {
  if (value == FTickMarks) return;
  FTickMarks = value;
  RecreateTrackBar();
}

void TTrackBarCore::SetTickStyle(TTickStyle value) {
  if (value == FTickStyle) return;
  FTickStyle = value;
  RecreateTrackBar();
}

void TTrackBarCore::SetSliderVisible(bool value) {
  if (value == FSliderVisible) return;
  FSliderVisible = value;
  RecreateTrackBar();
}

void TTrackBarCore::SetLineSize(std::int32_t value) {
  if (value == FLineSize) return;
  FLineSize = value;
  Send(TrackBarMsg::SetLineSize, 0, value);
}

void TTrackBarCore::SetPageSize(std::int32_t value) {
  if (value == FPageSize) return;
  FPageSize = value;
  Send(TrackBarMsg::SetPageSize, 0, value);
}

// The window's answer is not stored, so SetThumbLength still compares with the value last set.
std::int32_t TTrackBarCore::ThumbLength() {
  if (!HasTrackBarWindow()) return FThumbLength;
  return static_cast<std::int32_t>(SendTrackBar(TrackBarMsg::GetThumbLength, 0, 0));
}

void TTrackBarCore::SetThumbLength(std::int32_t value) {
  if (value == FThumbLength) return;
  FThumbLength = value;
  Send(TrackBarMsg::SetThumbLength, AsWParam(value), 0);
}

void TTrackBarCore::SetFrequency(std::int32_t value) {
  if (value == FFrequency) return;
  FFrequency = value;
  Send(TrackBarMsg::SetTicFreq, AsWParam(value), 1);
}

// Raising Min can push the position along: with range 0 to 10 and position 3, SetMin(5) moves the
// position to 5 and calls DoChange.
void TTrackBarCore::SetMin(std::int32_t value) {
  if (value == FMin || value > FMax) return;
  SetRangeAndPosition(FPosition, value, FMax);
}

void TTrackBarCore::SetMax(std::int32_t value) {
  if (value == FMax || value < FMin) return;
  SetRangeAndPosition(FPosition, FMin, value);
}

// A value outside the range is clamped, not refused: with range 0 to 10, 15 becomes 10, and
// nothing is sent or reported if the position was already 10.
void TTrackBarCore::SetPosition(std::int32_t value) {
  if (value == FPosition) return;
  SetRangeAndPosition(value, FMin, FMax);
}

void TTrackBarCore::SetSelStart(std::int32_t value) {
  if (value == FSelStart) return;
  FSelStart = value;
  ApplySelection();
}

void TTrackBarCore::SetSelEnd(std::int32_t value) {
  if (value == FSelEnd) return;
  FSelEnd = value;
  ApplySelection();
}

void TTrackBarCore::SetRangeAndPosition(std::int32_t position, std::int32_t min, std::int32_t max) {
  // This check precedes every assignment, so a throw leaves fields and window unchanged.
  if (max < min) throw EInvalidOperation(FormatMessageText("ﾌﾟﾛﾊﾟﾃｨ %s の範囲を超えています", {ClassName()}));
  if (position < min) position = min;
  if (position > max) position = max;
  if (min != FMin) {
    FMin = min;
    Send(TrackBarMsg::SetRangeMin, 1, min);
  }
  if (max != FMax) {
    FMax = max;
    Send(TrackBarMsg::SetRangeMax, 1, max);
  }
  // The position goes last because the control limits it to the range it currently holds.
  // TBM_SETPOS triggers no scroll notification, so DoChange is called here.
  if (position != FPosition) {
    FPosition = position;
    Send(TrackBarMsg::SetPos, 1, position);
    DoChange();
  }
}

void TTrackBarCore::ApplySelection() {
  if (!HasTrackBarWindow()) return;
  // Start and end both 0 stand for no selection. Neither value is checked against Min and Max.
  if (FSelStart == 0 && FSelEnd == 0) {
    SendTrackBar(TrackBarMsg::ClearSel, 1, 0);
  } else {
    SendTrackBar(TrackBarMsg::SetSel, 1, static_cast<std::intptr_t>(TrackBarSelection(FSelStart, FSelEnd)));
  }
}

// A new window starts with the control's own defaults, so everything is sent without comparing.
// The range precedes the position, which would otherwise be cut to the default range. The range
// messages pass 0 to put off redrawing, which the later ones request with 1. DoChange is not
// called, since the stored position has not changed.
void TTrackBarCore::ReplayIntoWindow() {
  if (!HasTrackBarWindow()) return;
  SendTrackBar(TrackBarMsg::SetThumbLength, AsWParam(FThumbLength), 0);
  SendTrackBar(TrackBarMsg::SetLineSize, 0, FLineSize);
  SendTrackBar(TrackBarMsg::SetPageSize, 0, FPageSize);
  SendTrackBar(TrackBarMsg::SetRangeMin, 0, FMin);
  SendTrackBar(TrackBarMsg::SetRangeMax, 0, FMax);
  ApplySelection();
  SendTrackBar(TrackBarMsg::SetPos, 1, FPosition);
  SendTrackBar(TrackBarMsg::SetTicFreq, AsWParam(FFrequency), 1);
}

// Needs an existing window, as the message is sent without a check. The field is updated first, so
// a DoChange handler already reads the new position.
void TTrackBarCore::TrackBarScrolled() {
  FPosition = static_cast<std::int32_t>(SendTrackBar(TrackBarMsg::GetPos, 0, 0));
  DoChange();
}
