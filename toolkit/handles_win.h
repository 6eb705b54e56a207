#pragma once
// One small non-copyable owner per kind of Windows handle, so logic code never closes a handle by hand and a
// thrown exception never leaks one. TUniqueHandle<Traits> holds the handle; Traits says what "none" is and how
// the handle is given back. Handles that need a second value to be released (a DC and its window, an object
// selected into a DC) have their own small classes below.

#include <windows.h>

#include <utility>

template <typename Traits>
class TUniqueHandle {
 public:
  using handle_type = typename Traits::handle_type;

  TUniqueHandle() noexcept = default;
  explicit TUniqueHandle(handle_type handle) noexcept : FHandle(handle) {}
  ~TUniqueHandle() { reset(); }
  TUniqueHandle(TUniqueHandle&& other) noexcept : FHandle(other.release()) {}
  TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;

  handle_type get() const noexcept { return FHandle; }
  explicit operator bool() const noexcept { return FHandle != Traits::None(); }
  handle_type release() noexcept { return std::exchange(FHandle, Traits::None()); }
  void reset(handle_type handle = Traits::None()) noexcept {
    handle_type old = std::exchange(FHandle, handle);
    if (old != Traits::None()) Traits::Close(old);
  }

 private:
  handle_type FHandle = Traits::None();
};

struct TWindowTraits {
  using handle_type = HWND;
  static HWND None() noexcept { return nullptr; }
  static void Close(HWND h) noexcept { DestroyWindow(h); }
};
// A window created outside the control classes (tests, helper windows); destroyed when the guard goes.
using TWindowGuard = TUniqueHandle<TWindowTraits>;

template <typename T>
struct TGdiObjectTraits {
  using handle_type = T;
  static T None() noexcept { return nullptr; }
  static void Close(T h) noexcept { DeleteObject(h); }
};
// A font, brush, pen, bitmap or region that we created and must delete.
template <typename T>
using TGdiObject = TUniqueHandle<TGdiObjectTraits<T>>;
using TFontGuard = TGdiObject<HFONT>;
using TBrushGuard = TGdiObject<HBRUSH>;
using TBitmapGuard = TGdiObject<HBITMAP>;

struct TMemoryDCTraits {
  using handle_type = HDC;
  static HDC None() noexcept { return nullptr; }
  static void Close(HDC h) noexcept { DeleteDC(h); }
};
// A DC from CreateCompatibleDC / CreateDC.
using TMemoryDC = TUniqueHandle<TMemoryDCTraits>;

struct TLibraryTraits {
  using handle_type = HMODULE;
  static HMODULE None() noexcept { return nullptr; }
  static void Close(HMODULE h) noexcept { FreeLibrary(h); }
};
using TLibraryGuard = TUniqueHandle<TLibraryTraits>;

struct TRegKeyTraits {
  using handle_type = HKEY;
  static HKEY None() noexcept { return nullptr; }
  static void Close(HKEY h) noexcept { RegCloseKey(h); }
};
using TRegKeyGuard = TUniqueHandle<TRegKeyTraits>;

struct TFileTraits {
  using handle_type = HANDLE;
  static HANDLE None() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
using TFileGuard = TUniqueHandle<TFileTraits>;

// Kernel handles whose "none" is null (processes, threads, jobs, pipes); files use TFileGuard.
struct TKernelHandleTraits {
  using handle_type = HANDLE;
  static HANDLE None() noexcept { return nullptr; }
  static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
using TKernelHandle = TUniqueHandle<TKernelHandleTraits>;

struct TIconTraits {
  using handle_type = HICON;
  static HICON None() noexcept { return nullptr; }
  static void Close(HICON h) noexcept { DestroyIcon(h); }
};
using TIconGuard = TUniqueHandle<TIconTraits>;

struct TEnhMetafileTraits {
  using handle_type = HENHMETAFILE;
  static HENHMETAFILE None() noexcept { return nullptr; }
  static void Close(HENHMETAFILE h) noexcept { DeleteEnhMetaFile(h); }
};
using TEnhMetafileGuard = TUniqueHandle<TEnhMetafileTraits>;

// GetDC / ReleaseDC of a window (nullptr: the screen).
class TWindowDC {
 public:
  explicit TWindowDC(HWND window) noexcept : FWindow(window), FDC(GetDC(window)) {}
  ~TWindowDC() {
    if (FDC) ReleaseDC(FWindow, FDC);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC get() const noexcept { return FDC; }
  explicit operator bool() const noexcept { return FDC != nullptr; }

 private:
  HWND FWindow;
  HDC FDC;
};

// Selects an object into a DC and selects the previous one back when it goes.
class TSelectObject {
 public:
  TSelectObject(HDC dc, HGDIOBJ object) noexcept : FDC(dc), FOld(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~TSelectObject() {
    if (FOld && FOld != HGDI_ERROR) SelectObject(FDC, FOld);
  }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

// A DLL of the system folder, never searched for along the application's or the current directory.
inline TLibraryGuard LoadSystemLibrary(const wchar_t* name) noexcept {
  return TLibraryGuard(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}
