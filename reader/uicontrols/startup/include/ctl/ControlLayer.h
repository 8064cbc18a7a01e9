#pragma once
// Start-up and shut-down of the control layer, one call each for the reader.
#include <string>

// Before the first layout is read: the control registry, the creators, the theme directory,
// then the theme's "string.xml", "skin.xml" and "style.xml", in this order. 1 when the three
// files were read; 0 when one of them could not be (the layer works, with what was read).
int StartControlLayer(const std::wstring& themeDirectory);
// The same with the program folder followed by "themes\default".
int StartControlLayer();
// After every window is gone and before GDI+ goes down: every control ever created and its
// creators, the skins, the cached pictures. Harmless when repeated (a later destructor run).
void ShutdownControlLayer();
