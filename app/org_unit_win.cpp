/*
 * Picks the hand cursor, falling back to the resource named Hand in the program's module.
 */
#include "app/org_unit_win.h"

#include "app/application_win.h"

HCURSOR HandCursor(HCURSOR systemHand) {
  if (systemHand != nullptr) return systemHand;
  return LoadCursorW(ApplicationInstance(), L"Hand");
}

HCURSOR LoadHandCursor() { return HandCursor(LoadCursorW(nullptr, IDC_HAND)); }
