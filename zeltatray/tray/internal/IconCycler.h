#pragma once
/// \file
/// TIconCycler: a tray icon's picture taken from an image list, and the animation through it.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/timer/SimpleTimer.h>

namespace zelta {

/// What the cycler needs of the icon whose picture it sets.
struct TCycledIcon {
    TIcon* Picture = nullptr;                  ///< borrowed: the icon's own picture, where the list's images go
    std::function<TIconMetrics()> PictureSize; ///< the size they are fetched at: the tray's picture size
    /// Raises the icon's step event before a step; false when its handler destroyed the icon (and
    /// with it the cycler).
    std::function<bool()> AnnounceStep;
    std::function<void()> SendPicture;  ///< the picture or the index changed: the icon updates the shell, once
    std::function<bool()> LightTaskbar; ///< whether the icon follows a light taskbar now (its list for one, if set)
};

/// The icon's picture from an image list: which image (the index), whether the list's image of that
/// index is what the picture holds, and the animation that steps through the list, one image every
/// interval. The list is borrowed; the icon clears it when the list is destroyed.
class TIconCycler {
public:
    explicit TIconCycler(TCycledIcon Icon);
    ~TIconCycler();
    TIconCycler(const TIconCycler&) = delete;
    TIconCycler& operator=(const TIconCycler&) = delete;

    /// The image list, or null: the picture is the icon's own.
    TCustomImageList* List() const { return list_; }
    /// Sets List and shows its image 0.
    void SetList(TCustomImageList* Value);
    /// The list that stands in for List while the icon follows a light taskbar, or null (List then
    /// serves both). Used only with a List; the index is the same in both.
    TCustomImageList* LightList() const { return lightList_; }
    /// Sets LightList; a list image showing is fetched from the list now in use and sent.
    void SetLightList(TCustomImageList* Value);
    /// Whether the picture is the list's image of Index, put there here and not replaced since.
    bool ShowsListImage() const { return shown_; }
    /// The icon's taskbar turned light or dark: a list image showing is fetched again, quietly, from
    /// the list now in use. True when it was (the icon then sends the picture, once).
    [[nodiscard]] bool TaskbarThemeChanged();
    /// Which image of the list is shown; 0 without a list.
    int Index() const { return index_; }
    /// Shows image Value of the list (a value past the last is the last, a negative one shows none)
    /// and sends the picture.
    void SetIndex(int Value);
    /// The index that follows Index in the list: after the last image comes the first.
    int NextIndex() const;

    /// Whether the picture steps through the list.
    bool Cycling() const { return cycling_; }
    /// Sets Cycling; true starts again from image 0 (no steps while Interval is 0).
    void SetCycling(bool Value);
    /// Milliseconds between two steps; 0 stands the animation still.
    uint32_t Interval() const { return interval_; }
    /// Sets Interval; a running animation restarts from image 0 at the new pace.
    void SetInterval(uint32_t Value);

    /// The icon's picture changed: true when the change came from elsewhere (the list's image is
    /// then no longer shown, and the icon sends the picture), false for the cycler's own fetch,
    /// which sends the picture itself, once.
    [[nodiscard]] bool PictureChanged();
    /// The icon's picture was replaced from elsewhere: the list's image is no longer shown.
    void PictureReplaced() { shown_ = false; }
    /// The tray's picture size changed: a list image that is showing is fetched again at the new
    /// size, quietly (the icon sends the picture afterwards).
    void FetchAgainAtNewSize();

    /// The timer that steps the animation; gone once retired.
    TSimpleTimer* StepTimer() const { return timer_.get(); }
    /// The icon is being destroyed: no step reaches this cycler any more.
    void Retire() { timer_.reset(); }

private:
    /// The list the pictures come from now: LightList on a light taskbar, where there is one.
    TCustomImageList* ListInUse() const;
    void ShowListImage();
    void Tick();

    TCycledIcon icon_;                      ///< the icon that owns this cycler
    std::unique_ptr<TSimpleTimer> timer_;   ///< owned; one tick per step
    TCustomImageList* list_ = nullptr;      ///< borrowed
    TCustomImageList* lightList_ = nullptr; ///< borrowed
    int index_ = 0;
    bool cycling_ = false;
    uint32_t interval_ = 0;
    /// The picture holds the list's image of index_, put there here and not changed since.
    bool shown_ = false;
    uint32_t changeShown_ = 0; ///< the list's ChangeCount when it was put there
    bool fetching_ = false;    ///< a fetch is under way: its change notice is the cycler's own
};

} // namespace zelta
