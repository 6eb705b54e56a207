/*
 * Runs the system's open and colour dialogs modally and puts their windows where the component's
 * Positions ask. RunDialog fills the record and sets a toolkit hook in it; RunSystemDialog moves
 * that hook into RunState and installs a placement hook, which calls the toolkit hook first and
 * then places the window. The record's custom data leads from the system's callbacks back to the
 * component at WM_INITDIALOG, and a window binding takes over until WM_DESTROY. RunState is filled
 * just before the system call and cleared after it, so the open dialog copies its closing size out
 * in between.
 */
#include "controls/vel_dialogs_win.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include <cderr.h>

#include "toolkit/error_box_win.h"
#include "toolkit/handles_win.h"
#include "toolkit/text_win.h"
#include "toolkit/window_object_win.h"

// The records as the system knows them on x86; records holding pointers are larger on x64.
#if defined(_WIN32) && !defined(_WIN64)
static_assert(OpenFileNameSize400 == 76, "the open-dialog record without the places bar");
static_assert(sizeof(OPENFILENAMEA) == 88, "the open-dialog record with the places bar");
static_assert(sizeof(CHOOSECOLORA) == 36);
static_assert(sizeof(MONITORINFO) == 40);
#endif

namespace {

using THookProc = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
// One function type must fit the hooks of both records: RunState keeps either of them in the same
// field, and PlacementHook serves both.
static_assert(std::is_same_v<LPOFNHOOKPROC, THookProc> && std::is_same_v<LPCCHOOKPROC, THookProc>);

// The system's dialog library brings the print spooler and the libraries behind it into the process. Only the
// settings dialog opens these dialogs, so the library is loaded at the first of them, never while the saver runs.
struct TCommonDialogEntries {
  // decltype takes just the types from the header, so naming the functions here adds no import of
  // the library. A pointer stays null when the library or the entry point is missing, and callers
  // test it before the call.
  decltype(&GetOpenFileNameA) OpenFileName = nullptr;
  decltype(&ChooseColorA) ChooseColor = nullptr;
  decltype(&CommDlgExtendedError) ExtendedError = nullptr;
};

const TCommonDialogEntries& CommonDialogs() {
  static const TCommonDialogEntries entries = [] {
    TCommonDialogEntries found;
    // Static so that the guard outlives this lambda: the pointers found below lead into the
    // library and would dangle if it were unloaded on return.
    static const TLibraryGuard library = LoadSystemLibrary(L"comdlg32.dll");
    if (!library) return found;
    found.OpenFileName = std::bit_cast<decltype(&GetOpenFileNameA)>(GetProcAddress(library.get(), "GetOpenFileNameA"));
    found.ChooseColor = std::bit_cast<decltype(&ChooseColorA)>(GetProcAddress(library.get(), "ChooseColorA"));
    found.ExtendedError =
        std::bit_cast<decltype(&CommDlgExtendedError)>(GetProcAddress(library.get(), "CommDlgExtendedError"));
    return found;
  }();
  return entries;
}

// The system flag of each option that has one; ofOldStyleDialog is the absence of OFN_EXPLORER, and the last two
// options are not flags the toolkit passes on.
constexpr DWORD kOptionFlags[] = {
    OFN_READONLY,        OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY,        OFN_NOCHANGEDIR,        OFN_SHOWHELP,
    OFN_NOVALIDATE,      OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,      OFN_FILEMUSTEXIST,
    OFN_CREATEPROMPT,    OFN_SHAREAWARE,      OFN_NOREADONLYRETURN,    OFN_NOTESTFILECREATE,   OFN_NONETWORKBUTTON,
    OFN_NOLONGNAMES,     0,                   OFN_NODEREFERENCELINKS,
};

// The table index is the option's enum value, so the order of kOptionFlags has to follow
// TOpenOption. Index 16 holds 0 and adds nothing, and options beyond index 17 are not looked at
// here; RunDialog and RunSystemDialog add the explorer, sizing and include-notify flags
// themselves.
DWORD OptionFlags(TOpenOptions options) {
  DWORD flags = 0;
  for (std::size_t bit = 0; bit < std::size(kOptionFlags); ++bit) {
    if (options.Has(static_cast<TOpenOption>(bit))) flags |= kOptionFlags[bit];
  }
  return flags;
}

// Edges become a corner and a size: left 100, top 50, right 500, bottom 350 gives 100, 50, 400 x
// 300.
TScreenRect RectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// No form gives no rectangle, which the placement receives as an empty optional. A form whose
// window does not exist yet, or cannot be queried, answers with its stored position and size
// instead.
std::optional<TScreenRect> FormRect(TForm* form) {
  if (form == nullptr) return std::nullopt;
  if (form->HandleAllocated()) {
    RECT r{};
    if (GetWindowRect(form->WindowHandle(), &r)) return RectOf(r);
  }
  return TScreenRect{form->Left(), form->Top(), form->Width(), form->Height()};
}

// The monitor nearest the window, through user32's entry points where it has them (systems without
// multi-monitor support answer as a failed query).
std::optional<TScreenRect> NearestMonitor(HWND window) {
  using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
  using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
  struct TEntries {
    MonitorFromWindowFn FromWindow = nullptr;
    GetMonitorInfoFn Info = nullptr;
  };
  // Looked up once. Both entry points are needed together, so if either is missing both stay null
  // and testing FromWindow alone is enough later.
  static const TEntries entries = [] {
    TEntries e;
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return e;
    FARPROC fromWindow = GetProcAddress(user32, "MonitorFromWindow");
    FARPROC info = GetProcAddress(user32, "GetMonitorInfoA");
    if (fromWindow == nullptr || info == nullptr) return e;
    // A FARPROC is an untyped entry point; copying its bits is the defined way to give it its real type.
    static_assert(sizeof e.FromWindow == sizeof fromWindow && sizeof e.Info == sizeof info);
    std::memcpy(&e.FromWindow, &fromWindow, sizeof fromWindow);
    std::memcpy(&e.Info, &info, sizeof info);
    return e;
  }();
  if (entries.FromWindow == nullptr) return std::nullopt;
  HMONITOR monitor = entries.FromWindow(window, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfo fails unless cbSize says which structure it is given.
  info.cbSize = sizeof info;
  if (monitor == nullptr || !entries.Info(monitor, &info)) return std::nullopt;
  return RectOf(info.rcMonitor);
}

// Works from the window's current outer size: a 600-pixel wide window on a 1920-pixel screen goes
// to x = 660. The toolkit hooks call it at WM_INITDIALOG, and PlaceDialog moves the window again
// after they return.
void CentreOnPrimaryScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ToAnsi(std::string_view utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

// Where the dialog's window goes at a size of w x h (or at the size remembered from the run before, when there
// is one), by the dialog's positions and over its owner.
TScreenPoint PlacementFor(HWND window, TVelCommonDialog& dialog, int w, int h) {
  const TPositions& positions = dialog.Positions();
  TPlacementContext context;
  context.WindowWidth = w;
  context.WindowHeight = h;
  context.RememberedWidth = dialog.RunState().Width;
  context.RememberedHeight = dialog.RunState().Height;
  context.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  context.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The monitor is looked up for poScreenCenter alone; for other positions it stays empty in the
  // context.
  if (positions.Position == poScreenCenter) context.Monitor = NearestMonitor(window);
  context.MainForm = FormRect(Application.MainForm());
  context.OwnerForm = FormRect(dialog.Owner());
  return PlaceDialogAt(positions, context);
}

// Moves the window at most once per run. The flag is cleared before the move, and SWP_NOSIZE
// matters beyond keeping the size: SubclassProc ignores such a change, so its pending size is
// still there for the system's own resize.
void PlaceDialog(HWND window, TVelCommonDialog& dialog) {
  if (!dialog.RunState().PlacementPending) return;
  dialog.RunState().PlacementPending = false;
  RECT r{};
  GetWindowRect(window, &r);
  const TScreenPoint p = PlacementFor(window, dialog, r.right - r.left, r.bottom - r.top);
  SetWindowPos(window, nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog a record runs carries it as its custom data, as the base class.
template <class TRecord>
TVelCommonDialog* DialogOfRecord(LPARAM record) {
  return reinterpret_cast<TVelCommonDialog*>(reinterpret_cast<const TRecord*>(record)->lCustData);
}

// The dialog a hook serves: from the record at WM_INITDIALOG, afterwards bound to the hook's window by the
// toolkit's hook (nullptr for the few messages before WM_INITDIALOG).
template <class TRecord>
TVelCommonDialog* HookedDialog(HWND window, UINT msg, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return DialogOfRecord<TRecord>(lParam);
  return WindowObject<TVelCommonDialog>(window);
}

// Hook for dialogs whose hook window is the dialog itself: the old-style open dialog and the
// colour dialog. The toolkit's hook has to run first at WM_INITDIALOG, because it centres the
// window and the placement must have the last word. Its result is passed on unchanged.
template <class TRecord>
UINT_PTR CALLBACK PlacementHook(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TVelCommonDialog* dialog = HookedDialog<TRecord>(window, msg, lParam);
  if (dialog == nullptr) return 0;
  const THookProc toolkitHook = dialog->RunState().ToolkitHook;
  const UINT_PTR result = toolkitHook ? toolkitHook(window, msg, wParam, lParam) : 0;
  if (msg == WM_INITDIALOG) PlaceDialog(window, *dialog);
  return result;
}

// For explorer-style dialogs the hook window is a child, so position and size belong to its
// parent. Placement waits for CDN_INITDONE, by which time the toolkit's hook has set the caption
// and armed the size memory.
UINT_PTR CALLBACK ExplorerPlacementHook(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Found before the toolkit's hook runs: at WM_DESTROY that hook unbinds it.
  TVelCommonDialog* dialog = HookedDialog<OPENFILENAMEA>(window, msg, lParam);
  if (dialog == nullptr) return 0;
  const THookProc toolkitHook = dialog->RunState().ToolkitHook;
  const UINT_PTR result = toolkitHook ? toolkitHook(window, msg, wParam, lParam) : 0;
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
    PlaceDialog(GetParent(window), *dialog);
  } else if (msg == WM_DESTROY) {
    RECT r{};
    // The parent window still exists while its child is being destroyed, so this is the closing
    // size. RunSystemDialog copies it to FSavedWidth and FSavedHeight once the system call
    // returns.
    if (GetWindowRect(GetParent(window), &r)) {
      dialog->RunState().Width = r.right - r.left;
      dialog->RunState().Height = r.bottom - r.top;
    }
  }
  return result;
}

}  // namespace

// Queried at the first call and kept. If the query fails, the default-constructed version is kept
// instead.
const TSystemVersion& SystemVersion() {
  static const TSystemVersion version = [] {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return TSystemVersion{};
    return TSystemVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
  }();
  return version;
}

// A negative value is a system colour with its index in the low byte: 0x8000000F asks for index
// 15, the button face. For the rest the top byte is dropped, so 0x02FF0000 becomes 0xFF0000.
COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

// ---- TVelCommonDialog

HWND TVelCommonDialog::OwnerWindowForRun() const {
  // The owner form wins, then the main form if its window already exists. GetActiveWindow can
  // return null, and the dialog then has no owner to disable.
  if (FOwner != nullptr) return FOwner->Handle();
  if (TForm* main = Application.MainForm(); main != nullptr && main->HandleAllocated()) return main->WindowHandle();
  return GetActiveWindow();
}

void TVelCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TVelCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// ---- TVelOpenDialog

TVelOpenDialog::TVelOpenDialog(TForm* owner) : TVelCommonDialog(owner) {}

// Takes the subclass off a window that is still hooked, so that SubclassProc is not left pointing
// at a destroyed object.
TVelOpenDialog::~TVelOpenDialog() { ReleaseSizeMemory(); }

// While an explorer-style dialog is open the path comes from the dialog itself, asked through the
// parent because FHandle is the child. A failed query gives an empty string, not the name stored
// before the run.
std::string TVelOpenDialog::FileName() const {
  if (FHandle != nullptr && !OldStyle()) {
    char path[MAX_PATH + 1] = {};
    const LRESULT length =
        SendMessageA(GetParent(FHandle), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    if (length > 0) return path;
    return {};
  }
  return FFileName;
}

void TVelOpenDialog::SetOptions(TOpenOptions options) {
  if (options != FOptions) FOptions = options;
}

// The record holds bare pointers into filter, title and the string members, so these must stay
// unchanged until RunSystemDialog returns. PrepareRecord comes last before the run, letting a
// derived dialog alter what was filled in here.
bool TVelOpenDialog::RunDialog() {
  const std::string filter = SystemFilter(ToAnsi(Filter));
  const std::string title = ToAnsi(Title);
  const bool explorer = !OldStyle();
  OPENFILENAMEA record{};
  record.lStructSize = OpenFileNameSize400;
  record.hwndOwner = OwnerWindowForRun();
  record.hInstance = GetModuleHandleW(nullptr);
  record.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  // The record's field is unsigned: a FilterIndex of -1 would turn into 4294967295, so negatives
  // are raised to 0.
  record.nFilterIndex = static_cast<DWORD>(std::max(FilterIndex, 0));
  record.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  record.lpstrTitle = title.empty() ? nullptr : title.c_str();
  record.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  record.Flags = OptionFlags(FOptions) | OFN_ENABLEHOOK | (explorer ? OFN_EXPLORER : 0);
  record.lpfnHook = explorer ? &ToolkitExplorerHook : &ToolkitOldStyleHook;
  // Stored as the base pointer because DialogOfRecord reads it back as exactly that type before
  // any hook casts it down.
  record.lCustData = reinterpret_cast<LPARAM>(static_cast<TVelCommonDialog*>(this));
  PrepareRecord(record);
  const bool ok = RunSystemDialog(record);
  // A cancelled or failed run leaves FilterIndex as it was.
  if (ok) FilterIndex = static_cast<int>(record.nFilterIndex);
  return ok;
}

// Adds nothing for the plain dialog, since RunDialog has already filled the record.
void TVelOpenDialog::PrepareRecord(OPENFILENAMEA&) {}

bool TVelOpenDialog::RunSystemDialog(OPENFILENAMEA& record) {
  const TSystemVersion& version = SystemVersion();
  const char separator = SelectionSeparator(version, FOptions);
  FSelectedFiles.clear();
  if (FOptions.Has(ofEnableIncludeNotify)) record.Flags |= OFN_ENABLEINCLUDENOTIFY;
  if (FOptions.Has(ofEnableSizing)) record.Flags |= OFN_ENABLESIZING;

  LPSTR toolkitBuffer = record.lpstrFile;
  const DWORD toolkitSize = record.nMaxFile;
  // The system is told of SelectionBufferSize characters, two fewer than allocated, so the text
  // ends in two zeros even if it fills the whole space. A longer stored name is cut to fit.
  std::vector<char> buffer(SelectionBufferSize + 2, '\0');
  std::copy_n(FFileName.begin(), std::min<std::size_t>(FFileName.size(), SelectionBufferSize), buffer.begin());
  record.lpstrFile = buffer.data();
  record.nMaxFile = SelectionBufferSize;

  // The record's hook must be saved before the next line replaces it; otherwise the placement hook
  // would be stored as the toolkit's hook and call itself without end. The saved size goes in as
  // the size to open at.
  RunState() = TRunState{record.lpfnHook, true, FSavedWidth, FSavedHeight};
  record.lpfnHook = ExplorerStyle(version, FOptions) ? &ExplorerPlacementHook : &PlacementHook<OPENFILENAMEA>;

  // The full record (its reserved fields and extended flags zero) asks for the places bar; systems before it
  // know only the shorter one.
  record.lStructSize = PlacesBarAvailable(version) && PlaceBar ? sizeof(OPENFILENAMEA) : OpenFileNameSize400;
  FLastError = 0;
  const TCommonDialogEntries& system = CommonDialogs();
  const bool ok = system.OpenFileName && system.OpenFileName(&record) != FALSE;
  // Cancelling also returns FALSE, but with an extended error of 0, which is how callers tell it
  // from a failure. When the library could not be loaded, CDERR_INITIALIZATION stands for the
  // missing answer.
  if (!ok) FLastError = system.ExtendedError ? system.ExtendedError() : CDERR_INITIALIZATION;
  record.lStructSize = OpenFileNameSize400;

  // If no hook recorded a closing size, as with the old-style dialog or a run that failed to open,
  // these are still the values put in before the run, so the remembered size survives.
  FSavedWidth = RunState().Width;
  FSavedHeight = RunState().Height;
  RunState() = TRunState{};

  if (ok) {
    // A multiple selection contains zeros between its parts, so the whole buffer is handed over,
    // not a C string. A single name ends at the first zero.
    if (FOptions.Has(ofAllowMultiSelect)) {
      FSelectedFiles = SplitSelection(std::string_view(buffer.data(), buffer.size()), separator);
      FFileName = FSelectedFiles.empty() ? std::string() : FSelectedFiles.front();
    } else {
      FFileName = buffer.data();
      FSelectedFiles.push_back(FFileName);
    }
    // The system reports these two through the record's flags. They are taken over after OK alone,
    // so a cancelled run leaves the options untouched.
    FOptions.Set(ofExtensionDifferent, (record.Flags & OFN_EXTENSIONDIFFERENT) != 0);
    FOptions.Set(ofReadOnly, (record.Flags & OFN_READONLY) != 0);
  }
  // Gives the record its own file buffer back; the local one disappears on return.
  record.lpstrFile = toolkitBuffer;
  record.nMaxFile = toolkitSize;
  return ok;
}

void TVelOpenDialog::ShowTitle(HWND dialogWindow) const {
  if (Title.empty()) return;
  // Straight to the default procedure: the system dialog is an ANSI window, and SetWindowTextW would reach it
  // converted to the code page again.
  const std::wstring caption = Utf8ToWide(Title);
  DefWindowProcW(dialogWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
}

// OnShow runs before the window is subclassed. Old-style dialogs have no size memory.
void TVelOpenDialog::DialogShown() {
  DoShow();
  if (!OldStyle()) ArmSizeMemory();
}

// Undoes DialogShown in reverse, so the system's window procedure is back in place before OnClose
// runs.
void TVelOpenDialog::DialogClosed() {
  if (!OldStyle()) ReleaseSizeMemory();
  DoClose();
}

void TVelOpenDialog::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange(this);
}

// Releasing first keeps a second call from storing SubclassProc as its own predecessor. The
// binding is made before the procedure is swapped, because SubclassProc finds its object through
// it.
void TVelOpenDialog::ArmSizeMemory() {
  ReleaseSizeMemory();
  HWND dialogWindow = GetParent(FHandle);
  if (dialogWindow == nullptr) return;
  BindWindowObject(dialogWindow, this);
  FDialogWindow = dialogWindow;
  FSizePending = true;
  FPreviousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(FDialogWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

// Can be called repeatedly, by DialogClosed, ArmSizeMemory and the destructor: the cleared fields
// turn a further call into nothing. The old procedure goes back before the binding is removed.
void TVelOpenDialog::ReleaseSizeMemory() {
  if (FDialogWindow != nullptr) {
    if (FPreviousProc != nullptr) {
      SetWindowLongPtrA(FDialogWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPreviousProc));
    }
    UnbindWindowObject(FDialogWindow);
  }
  FDialogWindow = nullptr;
  FPreviousProc = nullptr;
  FSizePending = false;
}

// Intercepts the first real size change of the still hidden dialog and substitutes the remembered
// size. Without an object or a previous procedure, messages go to the default one.
LRESULT CALLBACK TVelOpenDialog::SubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowObject<TVelOpenDialog>(window);
  if (self == nullptr || self->FPreviousProc == nullptr) return DefWindowProcA(window, msg, wParam, lParam);
  if (self->FSizePending && msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if ((pos->flags & SWP_NOSIZE) == 0 && !IsWindowVisible(window)) {
      // One shot: later changes, such as the user dragging the border, pass through untouched.
      self->FSizePending = false;
      // With 800 x 600 remembered, a requested 565 x 420 becomes 800 x 600. The position needs no
      // change here, since PlacementFor was already given the remembered size.
      if (self->RunState().Width != 0 && self->RunState().Height != 0) {
        pos->cx = self->RunState().Width;
        pos->cy = self->RunState().Height;
      } else {
        // Before any size is known the dialog keeps the size the system gives it now, after the placement
        // (Wine applies the size of the last file dialog of the process here): place it again for that size.
        const TScreenPoint p = PlacementFor(window, *self, pos->cx, pos->cy);
        pos->x = p.X;
        pos->y = p.Y;
        // With SWP_NOMOVE left set, the new x and y would be ignored.
        pos->flags &= ~static_cast<UINT>(SWP_NOMOVE);
      }
    }
  }
  // Forwarded after the edits, so the system's procedure sees the changed size and position.
  return CallWindowProcA(self->FPreviousProc, window, msg, wParam, lParam);
}

// At WM_INITDIALOG the object comes from the record and is bound to the window; from then on the
// window alone leads to it. FHandle set here is what Handle() and FileName() work with during the
// run.
TVelOpenDialog* TVelOpenDialog::Bind(HWND window, UINT msg, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = static_cast<TVelOpenDialog*>(DialogOfRecord<OPENFILENAMEA>(lParam));
    if (self != nullptr) {
      BindWindowObject(window, self);
      self->FHandle = window;
    }
    return self;
  }
  return WindowObject<TVelOpenDialog>(window);
}

// Turns the messages of the child dialog into the virtual steps that derived dialogs override.
// Exceptions are shown and stopped here, because they must not travel through the system's dialog
// code that made the call.
UINT_PTR CALLBACK TVelOpenDialog::ToolkitExplorerHook(HWND window, UINT msg, WPARAM, LPARAM lParam) {
  TVelOpenDialog* self = Bind(window, msg, lParam);
  if (self == nullptr) return 0;
  try {
    switch (msg) {
      case WM_INITDIALOG:
        return TRUE;
      case WM_NOTIFY: {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == CDN_INITDONE) {
          self->ShowTitle(GetParent(window));
          self->DialogShown();
        } else if (code == CDN_SELCHANGE) {
          self->SelectionChanged();
        }
        break;
      }
      case WM_SIZE:
        self->DialogResized();
        break;
      case WM_DESTROY:
        // Unbound first, while self, fetched above, stays usable. FHandle is cleared after
        // DialogClosed, so an OnClose handler can still ask for the path in the dialog.
        UnbindWindowObject(window);
        self->DialogClosed();
        self->FHandle = nullptr;
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return 0;
}

// The hook window is the whole dialog here, so title and position apply to it directly and
// WM_INITDIALOG takes the role of CDN_INITDONE. Selection changes and resizing are not reported in
// this style.
UINT_PTR CALLBACK TVelOpenDialog::ToolkitOldStyleHook(HWND window, UINT msg, WPARAM, LPARAM lParam) {
  TVelOpenDialog* self = Bind(window, msg, lParam);
  if (self == nullptr) return 0;
  try {
    if (msg == WM_INITDIALOG) {
      self->ShowTitle(window);
      CentreOnPrimaryScreen(window);
      self->DialogShown();
      return TRUE;
    }
    if (msg == WM_DESTROY) {
      UnbindWindowObject(window);
      self->DialogClosed();
      self->FHandle = nullptr;
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return 0;
}

// ---- TVelColorDialog

TVelColorDialog::TVelColorDialog(TForm* owner) : TVelCommonDialog(owner) {}

// The custom colours are parsed before anything opens, so a bad entry throws with no dialog on
// screen.
bool TVelColorDialog::RunDialog() {
  TCustomColors custom = CustomColorsFromList(CustomColors);
  // The dialog writes custom colours into this array as the user defines them, even when the run
  // ends in a cancel. Keeping it separate from CustomColors is what limits the update to OK.
  COLORREF slots[16] = {};
  for (std::size_t i = 0; i < custom.size(); ++i) slots[i] = static_cast<COLORREF>(custom[i]);

  CHOOSECOLORA record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = OwnerWindowForRun();
  record.rgbResult = ColorToRGB(Color);
  record.lpCustColors = slots;
  record.Flags = CC_RGBINIT | CC_ENABLEHOOK;
  if (Options.Has(cdFullOpen)) record.Flags |= CC_FULLOPEN;
  if (Options.Has(cdPreventFullOpen)) record.Flags |= CC_PREVENTFULLOPEN;
  if (Options.Has(cdShowHelp)) record.Flags |= CC_SHOWHELP;
  if (Options.Has(cdSolidColor)) record.Flags |= CC_SOLIDCOLOR;
  if (Options.Has(cdAnyColor)) record.Flags |= CC_ANYCOLOR;
  record.lCustData = reinterpret_cast<LPARAM>(static_cast<TVelCommonDialog*>(this));
  record.lpfnHook = &ToolkitHook;
  if (!RunSystemDialog(record)) return false;

  // The result is a plain RGB value: a system colour in Color was resolved on the way in and is
  // replaced by its fixed value on OK, even if the user picked nothing else.
  Color = static_cast<TColor>(record.rgbResult);
  for (std::size_t i = 0; i < custom.size(); ++i) custom[i] = static_cast<TColor>(slots[i]);
  CustomColorsToList(custom, CustomColors);
  return true;
}

// Same exchange of hooks as in the open dialog, but with no remembered size, hence 0 x 0. Cancel
// and failure both come back as false.
bool TVelColorDialog::RunSystemDialog(CHOOSECOLORA& record) {
  RunState() = TRunState{record.lpfnHook, true, 0, 0};
  record.lpfnHook = &PlacementHook<CHOOSECOLORA>;
  const TCommonDialogEntries& system = CommonDialogs();
  const bool ok = system.ChooseColor && system.ChooseColor(&record) != FALSE;
  RunState() = TRunState{};
  return ok;
}

// The record is available at WM_INITDIALOG, so the object is bound there and looked up again at
// WM_DESTROY.
UINT_PTR CALLBACK TVelColorDialog::ToolkitHook(HWND window, UINT msg, WPARAM, LPARAM lParam) {
  try {
    if (msg == WM_INITDIALOG) {
      auto* self = static_cast<TVelColorDialog*>(DialogOfRecord<CHOOSECOLORA>(lParam));
      BindWindowObject(window, self);
      self->FHandle = window;
      CentreOnPrimaryScreen(window);
      self->DoShow();
      return TRUE;
    }
    if (msg == WM_DESTROY) {
      auto* self = WindowObject<TVelColorDialog>(window);
      UnbindWindowObject(window);
      // Here FHandle is cleared before DoClose, so Handle() is already null inside an OnClose
      // handler, unlike in the open dialog.
      if (self != nullptr) {
        self->FHandle = nullptr;
        self->DoClose();
      }
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return 0;
}
