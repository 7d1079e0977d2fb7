// One face for every source of a shot's picture: a single image file, numbered image files or
// the frames of an AVI film.
#pragma once

#include <map>
#include <memory>

#include "core/CtvString.h"

class CtvCacheManager;
class CtvImage;

// A range of frame numbers with a step, the frames' size, and the decoded image of any frame on
// demand. Decoded frames go to the program's cache (CtvCacheManager), which owns them: a sequence
// finds them again there without decoding while memory allows. Callers use the images they get
// and never delete them.
//
// The image last returned by GetFrame or GetFrameRegion stays locked in the cache until the next
// one is returned, or until ReleaseFrame of that frame, ClearCache or Close: another sequence's
// registration cannot evict it while its caller uses it.
//
// A sequence can deliver one video field of interlaced frames (fieldMode 1 keeps the even rows,
// 2 the odd rows, and rebuilds the others) and converts frames into the pixel types of
// acceptedTypes (a mask of CtvImage type codes).
class CtvImageSequence {
public:
    CtvImageSequence();
    // An AVI film, opened with OpenAvi.
    CtvImageSequence(const CtvString& aviName, int fieldMode, int acceptedTypes);
    // Numbered files, opened with OpenNumbered.
    CtvImageSequence(const CtvString& pattern, int first, int last, int step, int fieldMode, int acceptedTypes);
    virtual ~CtvImageSequence();
    CtvImageSequence(const CtvImageSequence&) = delete;
    CtvImageSequence& operator=(const CtvImageSequence&) = delete;

    // Whether the frame's image is still in the cache (which then counts it as used).
    virtual bool IsFrameCached(int frame);
    // Null for a frame outside first..last or off the step, on a closed sequence, or when the
    // frame cannot be read; the sequence stays open.
    virtual CtvImage* GetFrame(int frame);
    // The rectangle of a frame; a numbered frame not in the cache decodes only the rectangle when
    // its format allows. Null also for a rectangle outside the frame.
    virtual CtvImage* GetFrameRegion(int frame, int x, int y, int width, int height);
    virtual int GetWidth() const { return width; }
    virtual int GetHeight() const { return height; }
    virtual int GetFirstFrame() const { return first; }
    virtual int GetLastFrame() const { return last; }
    virtual int GetStep() const { return step; }
    // True in sequences whose frames bypass the cache; OpenNumbered then reads the first frame
    // without keeping it.
    virtual bool IsUncached() const { return false; }
    // Clears the cache when the mode changes; true.
    virtual bool SetFieldMode(int mode);
    // Frames named by a pattern of '#' (zero-padded digits), '*' (digits) or "[letters]" (one
    // letter a frame), or one file when first equals last and the pattern names a file. 0, or -1
    // when the first frame cannot be read. An open sequence is closed first.
    virtual int OpenNumbered(const CtvString& pattern, int first, int last, int step, int fieldMode);
    // 0, or -1 when the film cannot be opened or none of its frames can be decoded into 24-bit,
    // 8-bit or 32-bit bitmaps. An open sequence is closed first.
    virtual int OpenAvi(const CtvString& name, int fieldMode);
    // Unregisters every frame of this sequence from the cache; true.
    virtual bool ClearCache();
    // Unregisters one frame; false when it was never decoded.
    virtual bool ReleaseFrame(int frame);

    int Close();  // 0, or -1 when not open
    bool Reset();  // closes, then the defaults (acceptedTypes stays); true
    bool SetAcceptedTypes(int mask);  // clears the cache when the mask changes; true
    CtvString GetFrameName(int frame) const;

    const CtvString& GetPattern() const { return pattern; }
    const CtvString& GetName() const { return name; }
    bool IsOpen() const { return isOpen; }
    bool IsAvi() const { return isAvi; }
    bool IsSingleFile() const { return singleFile; }
    int GetFieldMode() const { return fieldMode; }
    int GetAcceptedTypes() const { return acceptedTypes; }

    // Rebuilds the other field of the image in place for mode 1 or 2; returns the image.
    static CtvImage* ApplyFieldMode(CtvImage* image, int mode);

    // The file name of a frame: empty outside first..last, off the step, for an empty pattern or
    // a name of 2048 bytes or more. Wildcards are converted first; then a "%d" or "%0Nd"
    // conversion takes the frame number (every other '%' is kept as it is), or "[letters]" gives
    // the frame's letter.
    static CtvString FormatFrameName(int frame, const CtvString& pattern, int first, int last, int step);
    // The first run of n '#' becomes "%0nd", or the first run of '*' "%d"; later runs stay.
    static CtvString ConvertWildcards(const CtvString& pattern);
    // The name with its last digit group (in the file name, not the folders) turned into '#'s
    // when zero-padded, else into one '*'; first and last get the group's value. With scanFolder
    // they get the smallest and largest number of the files of the folder that the pattern names
    // (the group's value when there are none).
    static CtvString ParseNumberedName(const CtvString& name, int& first, int& last, bool scanFolder);
    // The file opens and its first 12 bytes spell RIFF, a size, then AVI.
    static bool IsAviFile(const CtvString& name);

private:
    struct AviHandles;

    bool IsFrameOfRange(int frame) const;
    // The frame's image while the cache holds it, locked for the caller to hold.
    CtvImage* CachedFrame(int frame);
    CtvImage* DecodeAviFrame(int frame);
    // Converts, applies the field mode and registers a new image, locked for the caller to hold;
    // null (the image deleted) when the conversion fails.
    CtvImage* Settle(CtvImage* image, int mode, int* key);
    // Holds the key, whose lock the caller took, unlocking the one held before. A sequence may
    // be used by one thread at a time; the cache it shares with others may be used by many.
    void TakeOverHold(int key);
    void ReleaseHold();
    void CloseAvi();
    void FailOpen();
    void ResetFields();  // the defaults of a closed sequence; acceptedTypes stays

    std::map<int, int> frameKeys;  // frame -> cache key
    CtvString pattern;
    bool singleFile = false;
    CtvString name;
    int first = 0;
    int last = 0;
    int step = 1;
    int fieldMode = 0;
    int acceptedTypes = 3;  // gray 8-bit or RGB 8-bit
    int width = 0;
    int height = 0;
    CtvCacheManager* cache;
    bool isOpen = false;
    bool isAvi = false;
    std::unique_ptr<AviHandles> avi;
    int heldKey = -1;  // the image last returned, locked in the cache
};
