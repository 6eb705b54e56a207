#pragma once
// A form's layout as data: one row per control (class, parent, place, tab order, caption, initial state,
// handler by name). CheckLayout finds what would otherwise go wrong silently when the form is built: a parent
// that is not there (yet), a name given twice, tab orders with gaps or repeats, a handler the form does not have
// or one it has that no control binds, a class that cannot hold the controls put in it.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

enum class TControlClass : std::uint8_t {
  PageControl,
  TabSheet,
  GroupBox,
  Panel,
  Button,
  SpeedButton,
  CheckBox,
  RadioButton,
  ListBox,
  Label,
  Bevel,
  Image,
  TrackBar,     // TVelTrackBar
  UpDownEdit,   // TVelUpDownEdit
  ComboBox,     // a drop-down list; its caption holds its lines, separated by line feeds
};

std::string_view ControlClassName(TControlClass cls);
// Whether controls of the class can hold other controls; whether they are windows with a place in the tab order
// of their parent (which the Tab column gives; whether Tab stops at them is the class's own matter).
bool IsContainer(TControlClass cls);
bool HasTabOrder(TControlClass cls);

enum class TBevelShape : std::uint8_t { Box, Frame, TopLine };

// Initial state; which fields a class reads is said by the builder.
struct TControlState {
  bool Checked = false;
  bool Disabled = false;
  bool Default = false;      // button: Enter
  bool Cancel = false;       // button: Esc
  int ModalResult = 0;       // button: ends the modal form with this result
  bool MultiSelect = false;  // list box
  int ItemHeight = 0;        // list box
  bool RightAligned = false; // label
  bool Bold = false;
  bool Underline = false;
  std::uint32_t FontColor = 0xFFFFFFFF;  // 0x00BBGGRR, or none
  int FontHeight = 0;                    // pixels; 0: the form's font
  std::string_view FontFace{};             // empty: the form's face
  int Cursor = 0;                        // screen cursor number; 0: the arrow
  bool AutoSize = false;                 // image: sized to its picture
  TBevelShape BevelShape = TBevelShape::Box;
  bool BevelLowered = true;
  // Track bar and numeric edit.
  int Min = 0;
  int Max = 0;
  int Position = 0;
  int Frequency = 0;
  int ThumbLength = 0;
  int Increment = 0;
  bool Wrap = false;
};

struct TControlEntry {
  std::string_view Name{};
  TControlClass Class = TControlClass::Label;
  std::string_view Parent{};  // empty: the form itself
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Tab = -1;  // -1: not in the tab order
  std::string_view Caption{};  // UTF-8
  TControlState State;
  std::string_view Handler{};  // empty: none
};

struct TFormLayout {
  std::string_view Name{};
  std::string_view Caption{};
  int ClientWidth = 0;
  int ClientHeight = 0;
  int FontHeight = 12;
  std::span<const TControlEntry> Controls;
};

class ELayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Throws ELayoutError naming the form and the control (or the handler) at the first fault. Parents must come
// before their children; within each parent the controls with a tab order have the tab orders 0 to n-1, each
// once. handlers are the form's own handler table: each of them is bound by some control, and no control names
// another.
void CheckLayout(const TFormLayout& layout, std::span<const std::string_view> handlers);

// A length of a layout, given at 96 DPI, at another DPI: rounded half away from zero, as the system's MulDiv.
int ScaleToDpi(int value, int dpi);

struct TLayoutBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TLayoutBounds&, const TLayoutBounds&) = default;
};

// A control's place at a DPI. Its edges are scaled, not its size, so that controls that do not overlap at 96 DPI
// never overlap at another and controls that touch still touch; at 96 DPI it is the layout's place exactly.
TLayoutBounds ScaledBounds(const TControlEntry& entry, int dpi);

// The row of a control, or nullptr.
const TControlEntry* FindEntry(const TFormLayout& layout, std::string_view name);
