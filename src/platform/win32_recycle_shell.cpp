#include "platform/win32_recycle_shell.h"

#include "platform/win32_io.h"

#include <cstdio>
#include <shellapi.h>
#include <shobjidl.h>

namespace arborin::win32 {

namespace {

// Recycled without a window: no question, no progress, no error box. The nuke warning stays
// asked for as a last guard; the progress sink below refuses such an entry before it.
constexpr DWORD kRecycleFlags = FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE | FOF_NOCONFIRMATION |
                                FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;

std::string hresult_text(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// A COM pointer released when it goes out of scope.
template <class T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

// The shell's objects live in a single-threaded apartment on the calling thread.
class Apartment {
  public:
    Apartment()
        : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

// A file operation set to recycle, or why the shell refuses one here.
HRESULT make_operation(Com<IFileOperation>& operation) {
    HRESULT result =
        ::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                           reinterpret_cast<void**>(operation.out()));
    if (SUCCEEDED(result)) {
        result = operation->SetOperationFlags(kRecycleFlags);
    }
    return result;
}

// Learns, item by item, whether the shell recycles or would delete for good, and refuses the
// latter before it happens.
class DeleteWatch final : public IFileOperationProgressSink {
  public:
    bool would_destroy = false;
    bool ended = false;
    HRESULT deleted = E_FAIL;
    bool in_bin = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (id == IID_IUnknown || id == IID_IFileOperationProgressSink) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack for the one operation it watches.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if ((flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) == 0) {
            would_destroy = true;
            return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT result,
                                             IShellItem* created) override {
        ended = true;
        deleted = result;
        in_bin = created != nullptr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT,
                                             IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

// The path as the shell parses it: without the long-path prefix, which it does not take.
std::wstring shell_path(const std::string& path) {
    std::wstring wide = to_utf16(path, path);
    if (wide.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + wide.substr(8);
    }
    if (wide.starts_with(L"\\\\?\\")) {
        return wide.substr(4);
    }
    return wide;
}

// The volume's root ("C:\", "\\server\share\"), or nothing.
std::optional<std::wstring> volume_root(const std::wstring& path) {
    wchar_t root[MAX_PATH + 1] = {};
    if (::GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1) == 0) {
        return std::nullopt;
    }
    return std::wstring(root);
}

// A Recycle Bin the user set to delete at once, for every drive or for this volume.
bool set_to_delete_at_once(const std::wstring& root) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER,
                       L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
                       L"NoRecycleFiles", RRF_RT_REG_DWORD, nullptr, &value, &size) == 0 &&
        value != 0) {
        return true;
    }
    wchar_t volume[64] = {};
    if (::GetVolumeNameForVolumeMountPointW(root.c_str(), volume, 64) == 0) {
        return false;
    }
    // \\?\Volume{GUID}\ names the volume's settings by its GUID.
    std::wstring guid(volume);
    const auto open = guid.find(L'{');
    const auto close = guid.find(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open) {
        return false;
    }
    const std::wstring key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" +
        guid.substr(open, close - open + 1);
    size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"NukeOnDelete", RRF_RT_REG_DWORD, nullptr,
                       &value, &size) == 0 &&
        value != 0) {
        return true;
    }
    size = sizeof value;
    return ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"MaxCapacity", RRF_RT_REG_DWORD, nullptr,
                          &value, &size) == 0 &&
           value == 0;
}

class Win32RecycleShell final : public RecycleShell {
  public:
    Bin find_bin(const std::string& directory) override;
    Result recycle(const std::string& path) override;
};

// True when a name on the path ends in a point or a blank: the shell would take the path for
// that name's sibling without them, so it cannot be given entries below it.
bool shell_misreads(std::wstring_view path) {
    for (std::size_t end = path.find(L'\\'); end != std::wstring_view::npos;
         end = path.find(L'\\', end + 1)) {
        if (end > 0 && (path[end - 1] == L'.' || path[end - 1] == L' ')) {
            return true;
        }
    }
    return !path.empty() && (path.back() == L'.' || path.back() == L' ');
}

RecycleShell::Bin Win32RecycleShell::find_bin(const std::string& directory) {
    const std::wstring path = shell_path(directory);
    if (shell_misreads(path)) {
        return {std::nullopt, "the Recycle Bin cannot be given entries below " + directory +
                                  ", whose path has a name ending in a point or a blank"};
    }
    const auto root = volume_root(path);
    if (!root) {
        return {std::nullopt, "the drive of " + directory + " cannot be found"};
    }
    const std::string shown = to_utf8(*root, directory);
    if (root->starts_with(L"\\\\") || ::GetDriveTypeW(root->c_str()) == DRIVE_REMOTE) {
        return {std::nullopt, shown + " is a network share: it has no Recycle Bin"};
    }
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    if (const HRESULT asked = ::SHQueryRecycleBinW(root->c_str(), &info); FAILED(asked)) {
        return {std::nullopt,
                shown + " has no Recycle Bin (the system answered " + hresult_text(asked) + ")"};
    }
    if (set_to_delete_at_once(*root)) {
        return {std::nullopt, "the Recycle Bin of " + shown + " is set to delete files at once"};
    }
    // Asked now, so that a shell that cannot recycle is known before the question.
    const Apartment apartment;
    Com<IFileOperation> operation;
    if (FAILED(apartment.result()) && apartment.result() != RPC_E_CHANGED_MODE) {
        return {std::nullopt, "the Recycle Bin cannot be reached (the system answered " +
                                  hresult_text(apartment.result()) + ")"};
    }
    if (const HRESULT made = make_operation(operation); FAILED(made)) {
        return {std::nullopt, "the Recycle Bin cannot be used here (the system answered " +
                                  hresult_text(made) + ")"};
    }
    return {"the Recycle Bin of " + shown, {}};
}

// True when the shell takes the path for the very entry it names: a name it would spell
// otherwise (a trailing point or blank, a device name) would lead it to another entry.
bool names_the_entry(IShellItem* item, const std::wstring& path) {
    wchar_t* named = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &named)) || named == nullptr) {
        return false;
    }
    const bool same = ::CompareStringOrdinal(named, -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
    ::CoTaskMemFree(named);
    return same;
}

RecycleShell::Result Win32RecycleShell::recycle(const std::string& path) {
    using Outcome = Result::Outcome;
    const std::wstring wide = shell_path(path);
    const Apartment apartment;
    Com<IFileOperation> operation;
    Com<IShellItem> item;
    HRESULT result = make_operation(operation);
    if (SUCCEEDED(result)) {
        result = ::SHCreateItemFromParsingName(wide.c_str(), nullptr, IID_IShellItem,
                                               reinterpret_cast<void**>(item.out()));
    }
    if (FAILED(result)) {
        return {Outcome::Failed, "the Recycle Bin cannot take it (the system answered " +
                                     hresult_text(result) + ")"};
    }
    if (!names_the_entry(item.get(), wide)) {
        return {Outcome::Failed, "the Recycle Bin cannot name it exactly"};
    }
    DeleteWatch watch;
    DWORD cookie = 0;
    result = operation->Advise(&watch, &cookie);
    if (SUCCEEDED(result)) {
        result = operation->DeleteItem(item.get(), nullptr);
        if (SUCCEEDED(result)) {
            result = operation->PerformOperations();
        }
        operation->Unadvise(cookie);
    }
    if (watch.would_destroy) {
        return {Outcome::WouldDestroy, "the Recycle Bin would delete it for good: it is too "
                                       "large for it, or its drive has none"};
    }
    if (watch.ended && SUCCEEDED(watch.deleted) && !watch.in_bin) {
        return {Outcome::Destroyed, "the Recycle Bin did not keep it"};
    }
    if (FAILED(result) || !watch.ended || FAILED(watch.deleted)) {
        const HRESULT shown = FAILED(watch.deleted) && watch.ended ? watch.deleted : result;
        return {Outcome::Failed, "the Recycle Bin did not take it (the system answered " +
                                     hresult_text(FAILED(shown) ? shown : E_ABORT) + ")"};
    }
    return {Outcome::Recycled, {}};
}

} // namespace

std::unique_ptr<RecycleShell> make_recycle_shell() {
    return std::make_unique<Win32RecycleShell>();
}

} // namespace arborin::win32
