#include "launcher/LauncherIcons.h"

#include "launcher/UserFolder.h"
#include "util/Clock.h"
#include "util/FileStamp.h"
#include "util/ShellUtils.h"
#include "win/ShellIcons.h"

namespace {

const wchar_t* const PlainFolderKey = L"*folder";  // no path: "*" is not allowed in one

int AskTheShell(const std::wstring& path, PCIDLIST_ABSOLUTE item)
{
    return item ? SmallIconIndex(item) : SmallIconIndex(path);
}

// The size and write time of the file; an empty path has the stamp that never changes.
bool StampOf(const std::wstring& path, TIconStamp& stamp)
{
    stamp = TIconStamp{};
    if (path.empty()) return true;
    const TFileStamp file = FileStampOf(ExtendedPath(path));
    if (!file.Exists) return false;
    stamp.Size = file.Size;
    stamp.WriteTime = file.LastWrite;
    return true;
}

// The icon's colour and mask as one picture of 32-bit ARGB: the colour's own alpha where it
// has one, else opaque where the mask is clear.
TIconPixels PixelsOfIcon(HICON icon, int width, int height)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    UniqueBitmap color(info.hbmColor), mask(info.hbmMask);
    if (!color || !mask) return {};  // a black-and-white icon: none of the shell's small icons
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    TIconPixels pixels(count), masked(count);
    BITMAPINFO bi = TopDownBitmapInfo(width, height);
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    if (GetDIBits(dc.get(), color.get(), 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) != height)
        return {};
    bi = TopDownBitmapInfo(width, height);
    if (GetDIBits(dc.get(), mask.get(), 0, static_cast<UINT>(height), masked.data(), &bi, DIB_RGB_COLORS) != height)
        return {};
    bool alpha = false;
    for (std::uint32_t p : pixels) alpha = alpha || (p & 0xFF000000u) != 0;
    if (!alpha)
        for (size_t i = 0; i < count; ++i) pixels[i] = (masked[i] & 0x00FFFFFFu) ? 0 : (pixels[i] | 0xFF000000u);
    return pixels;
}

}  // namespace

TIconSubject TIconSubject::OfPath(const std::wstring& path, PCIDLIST_ABSOLUTE item)
{
    return TIconSubject{path, path, path, item};
}

TIconSubject TIconSubject::OfPlainFolder(const std::wstring& path, PCIDLIST_ABSOLUTE item)
{
    return TIconSubject{PlainFolderKey, L"", path, item};
}

std::wstring IconCacheFilePath() { return UserFilePath(IconCacheFileName); }

TLauncherIcons::TLauncherIcons(TComponent* AOwner, std::wstring file)
    : TComponent(AOwner), AskShell(AskTheShell), FFile(std::move(file)), FSystem(SystemSmallImages()), FImages(nullptr),
      FCache(16, 16), FToday(IconCacheToday()), FCheckTimer(nullptr)
{
    if (FSystem) ImageList_GetIconSize(FSystem, &FWidth, &FHeight);
    FCache = TIconCache(FWidth, FHeight);
    FImages.SetDrawsItself(true);
    FImages.SetHandle(ImageList_Create(FWidth, FHeight, ILC_COLOR32, 16, 16));
    FCheckTimer.SetEnabled(false);
    FCheckTimer.SetInterval(USER_TIMER_MINIMUM);
    // A turn short enough that a key typed meanwhile hardly waits.
    FCheckTimer.OnTimer = [this](TObject*) { CheckSome(8); };
}

TLauncherIcons::~TLauncherIcons() = default;

void TLauncherIcons::Load()
{
    if (FLoaded) return;
    FLoaded = true;
    if (FFile.empty()) return;
    const IconCacheRead read = ReadIconCacheFile(FFile, FCache);
    // A file that another program holds is read again before it is written; one that is not a
    // whole cache of ours is replaced at the next save, whatever is drawn.
    FReadFailed = read == IconCacheRead::ReadFailed;
    if (read != IconCacheRead::Ok && read != IconCacheRead::NotFound) FCache.SetChanged(true);
}

void TLauncherIcons::ReadAgainIfFailed()
{
    if (!FReadFailed) return;
    TIconCache file(FWidth, FHeight);
    const IconCacheRead read = ReadIconCacheFile(FFile, file);
    if (read == IconCacheRead::ReadFailed) return;
    FReadFailed = false;
    // What this process drew since is newer than the file's pictures of the same entries.
    if (read == IconCacheRead::Ok) FCache.TakeMissing(file);
}

int TLauncherIcons::Slot(const TIconPixels& pixels)
{
    const std::uint64_t hash = PixelsHash(pixels);
    auto range = FSlotsByHash.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (FSlots[static_cast<size_t>(it->second)] == pixels) return it->second;
    if (pixels.size() != static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight)) return NoIconIndex;
    const int slot = FImages.AddPicture(pixels.data());
    if (slot < 0) return NoIconIndex;
    if (static_cast<size_t>(slot) >= FSlots.size()) FSlots.resize(static_cast<size_t>(slot) + 1);
    FSlots[static_cast<size_t>(slot)] = pixels;
    FSlotsByHash.emplace(hash, slot);
    return slot;
}

int TLauncherIcons::Cached(const TIconSubject& subject)
{
    Load();
    TIconStamp stamp;
    const TIconPixels* pixels = StampOf(subject.StampPath, stamp) ? FCache.Find(subject.Key, stamp) : nullptr;
    // A file that changed since (or cannot be looked at) shows its last picture until the
    // check, which asks the shell for it before the others.
    const bool stale = !pixels;
    if (stale) pixels = FCache.FindAny(subject.Key);
    if (!pixels) return NoIconIndex;
    FCache.Touch(subject.Key, FToday);
    const int slot = Slot(*pixels);
    if (slot >= 0 && !FChecked.count(subject.Key) && !FServed.count(subject.Key)) {
        FServed[subject.Key] = slot;
        // The item is the caller's and may be gone by the check: the path is asked then.
        const TIconSubject later{subject.Key, subject.StampPath, subject.ShellPath, nullptr};
        if (stale) FUnchecked.push_front(later);
        else FUnchecked.push_back(later);
        FCheckTimer.SetEnabled(true);
    }
    return slot;
}

int TLauncherIcons::FromShell(const TIconSubject& subject, int systemIndex)
{
    Load();
    FChecked.insert(subject.Key);
    if (systemIndex < 0) {
        // Nothing to draw, and nothing the cache may go on giving.
        FCache.Forget(subject.Key);
        return NoIconIndex;
    }
    int slot;
    auto known = FSlotOfSystem.find(systemIndex);
    if (known != FSlotOfSystem.end()) {
        slot = known->second;
    } else {
        slot = Slot(SystemPixels(systemIndex));
        if (slot < 0) return NoIconIndex;
        FSlotOfSystem.emplace(systemIndex, slot);
    }
    TIconStamp stamp;
    if (StampOf(subject.StampPath, stamp)) FCache.Put(subject.Key, stamp, FSlots[static_cast<size_t>(slot)], FToday);
    return slot;
}

int TLauncherIcons::IconOf(const TIconSubject& subject)
{
    const int cached = Cached(subject);
    if (cached >= 0) return cached;
    return FromShell(subject, AskShell(subject.ShellPath, subject.ShellItem));
}

void TLauncherIcons::CheckSome(double ms)
{
    const double start = MillisecondsNow();
    bool changed = false;
    while (!FUnchecked.empty()) {
        const TIconSubject subject = FUnchecked.front();
        FUnchecked.pop_front();
        auto served = FServed.find(subject.Key);
        const int before = served == FServed.end() ? NoIconIndex : served->second;
        if (served != FServed.end()) FServed.erase(served);
        if (FChecked.count(subject.Key)) continue;  // the shell was asked meanwhile
        if (FromShell(subject, AskShell(subject.ShellPath, nullptr)) != before) changed = true;
        if (MillisecondsNow() - start > ms) break;
    }
    if (FUnchecked.empty()) FCheckTimer.SetEnabled(false);
    if (changed && OnChanged) OnChanged(this);
}

void TLauncherIcons::BeginRun(std::uint32_t today)
{
    ReadAgainIfFailed();
    FToday = today;
    // Those still waiting for their check keep their place.
    FChecked.clear();
    // The windows hold the indexes they were given: asked anew, the pictures are checked.
    if (OnChanged) OnChanged(this);
}

void TLauncherIcons::Save()
{
    if (FFile.empty() || !FLoaded || !FCache.Changed()) return;
    ReadAgainIfFailed();
    if (WriteIconCacheFile(FFile, FCache, FToday)) FCache.SetChanged(false);
}

TIconPixels TLauncherIcons::Pixels(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= FSlots.size()) return {};
    return FSlots[static_cast<size_t>(index)];
}

TIconPixels TLauncherIcons::SystemPixels(int systemIndex) const
{
    if (!FSystem || systemIndex < 0) return {};
    UniqueIcon icon(ImageList_GetIcon(FSystem, systemIndex, ILD_NORMAL));
    return PixelsOfIcon(icon.get(), FWidth, FHeight);
}
