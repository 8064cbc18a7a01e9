// The controls gallery (a test program, not part of the reader): builds the controls of a
// layout file of the test theme in one window, paints it and saves a screenshot.
// Usage: ctl_gallery <theme root> <layout file under the theme> <screenshot.bmp>
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkTree.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"
#include "kit/Handles.h"

namespace {

// A top-down 32-bit picture as a bottom-up 24-bit BMP file.
bool SaveBmp(const std::wstring& path, const std::vector<DWORD>& pixels, int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> data(static_cast<size_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    BYTE* row = &data[static_cast<size_t>((height - 1 - y) * stride)];
    for (int x = 0; x < width; ++x) {
      DWORD p = pixels[static_cast<size_t>(y * width + x)];
      row[x * 3] = static_cast<BYTE>(p & 0xFF);
      row[x * 3 + 1] = static_cast<BYTE>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<BYTE>((p >> 16) & 0xFF);
    }
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(data.size());
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  kit::CFileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(out.Get(), &file, sizeof(file), &written, nullptr) &&
            ::WriteFile(out.Get(), &info, sizeof(info), &written, nullptr) &&
            ::WriteFile(out.Get(), data.data(), info.biSizeImage, &written, nullptr);
  return ok;
}

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The window's client area as PrintWindow captures it, top-down, 0xRRGGBB per pixel.
std::vector<DWORD> Capture(HWND window, int* width, int* height) {
  RECT client;
  ::GetClientRect(window, &client);
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  ::PrintWindow(window, shot.Dc(), PW_CLIENTONLY);
  *width = client.right;
  *height = client.bottom;
  std::vector<DWORD> out(static_cast<size_t>(client.right * client.bottom));
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      out[static_cast<size_t>(y * client.right + x)] = shot.PixelAt(x, y) & 0xFFFFFF;
  return out;
}

int CountControls(CBkWnd* w) {
  int n = 1;
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i) n += CountControls(panel->GetChildAt(i));
  return n;
}

// ---- scroll: scroll bars, sliders and spin buttons show nothing until their owner sets them.
// A tree gets a few parts with chapters (its own bars follow its rows).
void FillTree(CBkTree* tree) {
  CTreeBody* body = tree->GetBody();
  if (!body) return;
  CTreeNode* first = nullptr;
  for (int p = 1; p <= 3; ++p) {
    CTreeNode* part = CTreeBody::AddRootNode(body);
    if (!part) return;
    CTreeNode::SetCaptionToolTip(part, (L"Part " + std::to_wstring(p)).c_str());
    for (int c = 1; c <= 3; ++c)
      if (CTreeNode* ch = CTreeNode::InsertChild(part))
        CTreeNode::SetCaptionToolTip(ch, (L"Chapter " + std::to_wstring(c)).c_str());
    if (!first) first = part;
  }
  first->Expand();
  body->SelectNode(first->ChildNodes()[0], FALSE);
  CBkTree::Relayout(tree);
}

void SetUpOwnedControls(CBkWnd* w) {
  if (auto* tree = dynamic_cast<CBkTree*>(w)) {
    FillTree(tree);
    return;
  }
  if (auto* bar = dynamic_cast<CBkScroll*>(w)) {
    const RECT& r = bar->Rect();
    bar->m_orientation = r.right - r.left > r.bottom - r.top ? 1 : 0;
    if (!bar->m_orientation) bar->SetSkin("scroll.vert");
    bar->m_range = 100;
    bar->SetPage(30);
    bar->SetPos(20);
  } else if (auto* slider = dynamic_cast<CBkSlider*>(w)) {
    slider->m_orientation = 1;
    slider->SetSkin("slider.horz");
    slider->m_max = 10;
    slider->m_position = 4;
    slider->RecalcLayout();
  } else if (auto* spin = dynamic_cast<CBkSpinButton*>(w)) {
    spin->UpdateButtons();
    spin->UpdateText();
  }
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i) SetUpOwnedControls(panel->GetChildAt(i));
}

int Run(const std::wstring& root, const std::wstring& layout, const std::wstring& shotPath) {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  Glint::LoadGlintTheme(root, L"default");
  const std::wstring themeDirectory = root + L"\\default";
  if (!StartControlLayer(themeDirectory)) std::fprintf(stderr, "theme files missing\n");

  int rc = 0;
  {
    CBkDialog dialog;
    HWND window = dialog.CreateFromXml(layout.c_str(), nullptr);
    if (!window) {
      std::fprintf(stderr, "the layout cannot be read or built\n");
      rc = 3;
    } else {
      SetUpOwnedControls(&dialog);
      dialog.ShowDialog(TRUE);
      ::InvalidateRect(window, nullptr, FALSE);
      ::UpdateWindow(window);
      Pump();
      int w = 0, h = 0;
      std::vector<DWORD> shot = Capture(window, &w, &h);
      bool drawn = false;
      for (DWORD p : shot) drawn = drawn || (p != shot.front());
      if (!drawn) rc = 6;
      if (!rc && !SaveBmp(shotPath, shot, w, h)) rc = 7;
      std::printf("%d controls, %d x %d, screenshot %ls\n", CountControls(&dialog), w, h,
                  shotPath.c_str());
      ::DestroyWindow(window);
      Pump();
    }
  }
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ctl_gallery <theme root> <layout> <screenshot.bmp>\n");
    return 2;
  }
  return Run(argv[1], argv[2], argv[3]);
}
