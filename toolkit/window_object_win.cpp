#include "toolkit/window_object_win.h"

namespace {
constexpr const wchar_t* ObjectProp = L"Cinelle.Object";
}  // namespace

// Always stored as a TObject*, so that the lookup may cast it to any class the object has.
void BindWindowObject(HWND window, TObject* object) { SetPropW(window, ObjectProp, object); }

void UnbindWindowObject(HWND window) { RemovePropW(window, ObjectProp); }

TObject* BoundWindowObject(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<TObject*>(GetPropW(window, ObjectProp));
}
