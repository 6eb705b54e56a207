#include "app/org_unit_win.h"

#include "app/application_win.h"

HCURSOR LoadHandCursor() {
  HCURSOR cursor = LoadCursorW(nullptr, IDC_HAND);
  if (cursor == nullptr) cursor = LoadCursorW(ApplicationInstance(), L"Hand");
  return cursor;
}
