#pragma once
// The Windows 95/98/Me password provider. Elsewhere the library or its function is missing and nothing happens.

// Loads MPR.DLL from the system folder and calls PwdChangePasswordA("SCRSAVE", SaverParentWnd, 0, 0).
// True when the function was found and called.
bool ChangeSaverPassword();
