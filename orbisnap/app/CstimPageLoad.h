// The base of the two image-loading pages (panorama and mosaic): adding, removing, turning and
// clearing the images, the hidden key sequence that opens the preferences, and the stitch run
// that "Process >" starts: it assembles, equalises and renders the panorama while the progress
// page shows each step.
#pragma once

#include <utility>
#include <vector>

#include "CstimPage.h"
#include "core/CtvString.h"
#include "core/CtvSubscriber.h"

class CstimImageStrip;

class CstimPageLoad : public CstimPage, public CtvSubscriber {
public:
    static constexpr int kStripId = 2001;
    static constexpr int kAddId = 2002;
    static constexpr int kRemoveId = 2003;
    static constexpr int kRotateId = 2004;
    static constexpr int kNewId = 2005;
    static constexpr int kResetId = 2006;
    static constexpr int kProcessId = 2007;
    static constexpr int kSeparatorId = 2008;
    static constexpr int kFirstSlotId = 2009;
    static constexpr int kRemoveShotsCommand = 6000057;
    static constexpr char kKeyWord[] = "tazm";  // typed with Shift, opens the preferences
    // Results of the automatic stitch.
    static constexpr int kStitchCancelled = 1;
    static constexpr int kStitchFailed = 2;

    using Links = std::vector<std::pair<int, int>>;

    CstimPageLoad(int width, int height);
    ~CstimPageLoad() override;

    using CstimPage::OnChildNotify;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    // The buttons follow the selection and the shots of the project.
    void Notify(const CtvNotifier& notifier) override;
    void OnKeyUp(CtvToolEvent& event) override;

    // Enables the page's buttons from the project's state.
    virtual void UpdateButtons() = 0;
    // Fills the document's arrangement before a run; false keeps the person on the page.
    virtual bool PrepareStitch() { return true; }
    // Assembles, equalises and renders; true when the panorama was rendered.
    virtual bool RunStitch();
    virtual bool AfterStitch() { return true; }

    // The Add button: the images chosen in the image browser.
    void AddImages();
    // Loads the files sorted by path; the folder of the first becomes the next start folder, and
    // the strip brings the first one into view.
    void LoadFiles(std::vector<CtvString> files);
    // Where the file dialog opens: the folder of the last images added, else the first camera
    // card (DCIM) from Z: down to E:, else C:.
    static CtvString GetStartFolder();
    // The code after `code` when a shot is turned a quarter further: 0, 1, 3, 2, 0.
    static int NextOrientation(int code);

    // What the mosaic page's image slots reach of their page: the page's strip (null until the
    // page has one).
    CstimImageStrip* GetStrip() const { return m_strip; }
    void SetStrip(CstimImageStrip* strip) { m_strip = strip; }

    const Links& GetLinks() const { return m_links; }
    static int GetKeyCounter() { return s_keyCounter; }

protected:
    // What a shown page sets for its strip: the thumbnail edge (every strip is told when it
    // changes, so the thumbnails are rebuilt at the page's size) and whether the select tool may
    // drag thumbnails out of the strip.
    void PrepareStrip(int thumbnailSize, bool allowDrag);
    void Remove();
    void Rotate();
    void EmptyProject();
    void Process();
    // Whether a shot sits in an image slot (such shots keep their orientation).
    static bool IsInSlot(int shotId);

    CstimImageStrip* m_strip = nullptr;  // a child widget of the page
    std::vector<int> m_failedShots;  // what the last run's failure named
    Links m_links;  // neighbour pairs of the mosaic grid, smaller id first

private:
    static int s_keyCounter;  // letters of the key word typed so far, shared by both pages
};
