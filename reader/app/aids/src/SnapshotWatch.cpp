#include "app/SnapshotWatch.h"

#include <memory>
#include <vector>

#include "app/ReaderMessageBox.h"
#include "app/SaveNotice.h"
#include "app/Snapshot.h"
#include "kit/Guard.h"
#include "kit/Handles.h"

namespace {

constexpr UINT kPollMs = 150;
// The program's exit codes (helperprograms/pictora): the screen could not be read, the picture not
// written.
constexpr DWORD kNoScreen = 2;
constexpr DWORD kNotWritten = 3;
// Not an exit code of the program: it did not start.
constexpr DWORD kNotStarted = 0xFFFF;

struct Run {
  HWND owner = nullptr;
  kit::CHandle process;
  std::wstring picture;
};

std::vector<std::unique_ptr<Run>>& Runs() {
  static std::vector<std::unique_ptr<Run>> runs;
  return runs;
}

UINT_PTR g_timer = 0;

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
  kit::GuardedRun([] {
    auto& runs = Runs();
    // Finished runs leave the list before anything is shown: a message box's own loop runs
    // this timer again.
    std::vector<std::unique_ptr<Run>> done;
    for (auto it = runs.begin(); it != runs.end();) {
      if (::WaitForSingleObject((*it)->process.Get(), 0) == WAIT_TIMEOUT) {
        ++it;
        continue;
      }
      done.push_back(std::move(*it));
      it = runs.erase(it);
    }
    if (runs.empty() && g_timer) {
      ::KillTimer(nullptr, g_timer);
      g_timer = 0;
    }
    for (auto& run : done) {
      DWORD code = 1;
      if (!::GetExitCodeProcess(run->process.Get(), &code)) code = 1;
      SnapshotWatch::Finish(run->owner, code, run->picture);
    }
  });
}

}  // namespace

void SnapshotWatch::Start(HWND owner) {
  SnapshotLaunch launch;
  if (!StartSnapshot(owner, &launch)) {
    Finish(owner, kNotStarted, std::wstring());
    return;
  }
  if (!launch.process) return;
  auto run = std::make_unique<Run>();
  run->owner = owner;
  run->process.Reset(launch.process);
  run->picture = launch.picture.GetString();
  Runs().push_back(std::move(run));
  if (!g_timer) g_timer = ::SetTimer(nullptr, 0, kPollMs, &Poll);
}

size_t SnapshotWatch::Watched() { return Runs().size(); }

void SnapshotWatch::Finish(HWND owner, DWORD exitCode, const std::wstring& picture) {
  if (!owner || !::IsWindow(owner)) return;
  if (exitCode == 0 && !picture.empty() &&
      ::GetFileAttributesW(picture.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ShowSavedTip(owner, picture);
    return;
  }
  // Only a picture that was taken and not written is a failed save; the rest is the snapshot's.
  const wchar_t* title = L"截图";
  std::wstring text;
  if (exitCode == kNotWritten || exitCode == 0) {
    title = L"保存失败";
    text = L"截图未能保存到 " + std::wstring(SnapshotPictureFolder().GetString()) +
           L"。\n文件夹是只读的、无法创建，或磁盘空间不足。";
  } else if (exitCode == kNoScreen) {
    text = L"截图失败：无法读取屏幕。";
  } else if (exitCode == kNotStarted) {
    text = L"截图程序没有启动。";
  } else {
    text = L"截图失败（错误代码 " + std::to_wstring(exitCode) + L"）。";
  }
  ReaderMessageBox box(text.c_str(), title, 1, 0);
  box.RunModal(L"messagebox.xml", owner);
}
