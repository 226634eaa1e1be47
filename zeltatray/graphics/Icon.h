#pragma once
/// \file
/// A picture as icon-file data and/or an icon handle, and copies of the system's stock icons. The
/// handle is held by a Handles.h owner, so LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/base/Handles.h>

namespace zelta {

/// A picture held as icon-file data (ICONDIR, entries, images) and/or an icon handle.
class TIcon : public TPersistent {
public:
    /// An empty picture: no data and no handle.
    TIcon() = default;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    std::string ClassName() const override { return "TIcon"; }

    /// The icon handle, made on first use from the stored data (the entry nearest HandleSize, or the
    /// system's large icon size while that is 0 x 0). 0 for an empty picture. Throws EReadError when
    /// the stored data cannot be read. The icon keeps ownership.
    HICON Handle() const;
    /// Takes ownership of Value as the picture (pass CopyIcon of a shared or stock icon); drops
    /// stored data. 0 empties the picture.
    void SetHandle(HICON Value);
    /// Hands the handle (made from the data if needed) to the caller, who destroys it; the picture is
    /// empty afterwards. 0 for an empty picture.
    HICON ReleaseHandle();

    /// Stores icon-file data as the picture. Nothing is parsed yet: unreadable data shows when Handle is read.
    void LoadFromData(const uint8_t* Data, size_t Size);
    /// The same for the bytes of Data.
    void LoadFromData(const std::vector<uint8_t>& Data) { LoadFromData(Data.data(), Data.size()); }

    /// Loads an .ico file, or an icon resource of a module (0: the program's own), as a handle at
    /// HandleSize, or at the system's small-icon size (the size of a notification-area picture) while
    /// that is 0 x 0: the best image in it is picked, or scaled when none has that size. The picture
    /// remembers where it came from, to load again at another HandleSize. FileName and Name are in the
    /// program's code page. Throws EReadError, with the system's reason, when there is no such icon;
    /// the picture is then unchanged.
    void LoadFromFile(const std::string& FileName);
    /// Loads the icon resource Name of Instance (0: the program's own), as LoadFromFile says.
    void LoadFromResourceName(HINSTANCE Instance, const std::string& Name);
    /// Loads the icon resource numbered Id of Instance; EReadError also for an Id outside 1..65535.
    void LoadFromResourceID(HINSTANCE Instance, int Id);

    /// The size the handle is made for: 0 x 0 (the default) keeps the system's sizes above. A tray
    /// icon sets the size of a notification-area picture, so high-DPI screens get a picture made for
    /// them rather than one the shell stretches.
    SIZE HandleSize() const { return handleSize_; }
    /// A new size makes a picture from data, a file or a resource again at once (a handle that was set
    /// stays as it is) and then reports the change through OnChange, the new handle in place before
    /// the old one goes. Answers whether it did; false also when a file cannot be read again, which
    /// keeps the picture as it was.
    bool SetHandleSize(int Width, int Height);

    /// Empties the picture (data, handle and where it came from), then raises OnChange.
    void Clear();
    /// True when the picture has neither data nor a handle.
    bool Empty() const { return data_.empty() && !handle_; }
    /// Size of the picture in pixels; 0 when empty. Makes the handle (and so may throw EReadError).
    int Width() const;
    /// Height of the picture in pixels; 0 when empty. Makes the handle (and so may throw EReadError).
    int Height() const;

    /// From a TIcon: copies its data, or a CopyIcon of its handle. nullptr or an empty icon empties
    /// this one. Other classes fail with EConvertError.
    void Assign(const TPersistent* Source) override;

    /// Called, with this icon as Sender, after every change of the picture.
    TNotifyEvent OnChange;

private:
    void Changed();
    SIZE Size() const;

    /// Where a loaded picture came from: a file (Name) or a module's resource (Name, or Id when Name
    /// is empty).
    struct TLoadSource {
        bool FromFile = false;
        HINSTANCE Instance = nullptr;
        std::wstring Name;
        WORD Id = 0;
        /// Load, for loading the picture again (SetHandleSize): named only by the loading functions
        /// (IconLoading.cpp), so a program that loads no icon from a file or resource links none of them.
        TIconHandle (TIcon::*Loader)(const TLoadSource&) const = nullptr;
    };
    TIconHandle Load(const TLoadSource& Source) const;
    void Replace(std::vector<uint8_t> Data, TIconHandle Handle, std::optional<TLoadSource> Source = std::nullopt);

    std::vector<uint8_t> data_; ///< icon-file data; empty when the picture is only a handle
    /// Makes a handle from data_ (IconData.cpp): set by LoadFromData and copied by Assign with the
    /// data, so a program that stores no icon data links none of the reading of it.
    TIconHandle (*fromData_)(const std::vector<uint8_t>& Data, SIZE Want) = nullptr;
    mutable TIconHandle handle_;        ///< owned; made from data_ on demand
    std::optional<TLoadSource> source_; ///< set while the picture is one loaded from a file or resource
    SIZE handleSize_{0, 0};
};

/// A copy, owned by the caller, of a system icon (IDI_APPLICATION, IDI_WINLOGO, ...); 0 if there is none.
HICON CopyStockIcon(LPCSTR Id);
/// The same, for an identifier of the wide API.
HICON CopyStockIcon(LPCWSTR Id);

} // namespace zelta
