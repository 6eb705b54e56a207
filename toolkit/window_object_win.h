#pragma once
// The object behind a window of this program, found one way for every window it binds: the toolkit's controls
// and forms, the panes put into the system's dialogs, and the system's dialogs that are hooked or subclassed.
// A window property holds the object from the moment the object takes the window until the window goes. A
// window without it, or bound to an object of another class, is not that object's window: the toolkit never
// takes a window some other code created for one of its controls. A property and not the window's user data,
// because the system's dialogs keep their own state in theirs.

#include <windows.h>

#include "toolkit/window_win.h"

void BindWindowObject(HWND window, TObject* object);
void UnbindWindowObject(HWND window);
TObject* BoundWindowObject(HWND window);

// The object bound to the window when it is a T, else nullptr.
template <class T>
T* WindowObject(HWND window) {
  return dynamic_cast<T*>(BoundWindowObject(window));
}

// For the procedure of a window created with its object as CreateWindowEx's parameter: binds it at WM_NCCREATE,
// finds it afterwards, and unbinds it at WM_NCDESTROY (the object is still answered for that last message).
template <class T>
T* CreatedWindowObject(HWND window, UINT msg, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* object = static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (object != nullptr) BindWindowObject(window, object);
    return object;
  }
  T* object = WindowObject<T>(window);
  if (msg == WM_NCDESTROY) UnbindWindowObject(window);
  return object;
}
