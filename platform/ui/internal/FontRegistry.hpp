#pragma once
// The fonts text is set in. A private fontconfig configuration accepts only the app's font files
// (Roboto and Noto Sans CJK in regular, medium and bold from the system's font folders, so that
// Chinese keeps the weight of the font it falls back from; DejaVu Sans Mono for the symbols
// neither has, such as "⌵"; and every file registered with
// UIFont::registerFontFile), so that measurements do not depend on what else the machine has
// installed; it is also fontconfig's current configuration, so that nothing in the process
// loads the system's. Pango's font map and the measuring context are made from it once per
// process; registered fonts stay for the life of the process (resetProcessState() does not
// forget them). A registered file's folder is read through fontconfig's cache (scanned once when
// it has none): keep font files in a folder of their own.
//
// Used by UIFont and the Pango measurer and drawing; the app uses UIFont.
#include "platform/ui/text/UIFont.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

struct FontFace {
    std::string familyName;    // as the platform names it: "Roboto", "PingFang SC"
    std::string pangoFamilies; // what Pango matches, fallbacks after the first: "Roboto,Noto Sans CJK SC"
    int weight = 400;          // OpenType weight
    bool italic = false;
};

class FontRegistry {
public:
    static FontRegistry& shared();
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // The face of a PostScript name: the app's fixed names first, then registered files.
    std::optional<FontFace> face(const std::string& postScriptName);
    bool registerFile(const std::filesystem::path& path);
    // Whether a font can be had by that name (UIFont::isAvailable): face() knows it and no test
    // has made it unavailable.
    bool isAvailable(const std::string& postScriptName);
    // Makes a name unavailable, as if its file were not installed: UIFont::font gives nothing
    // for it (text already set in it still draws). Forgotten by resetProcessState().
    void setUnavailableForTesting(const std::string& postScriptName);

    // Every use of Pango objects made from the font map holds this lock: Pango is not safe to
    // use from several threads at once.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }
    // The measuring context: unhinted metrics and unrounded glyph positions, so that sizes do
    // not depend on the scale text is drawn at. Use with the lock held.
    PangoContext* pangoContext();
    // A new Pango description of the font (free it with pango_font_description_free).
    PangoFontDescription* newDescription(const UIFont& font);

private:
    FontRegistry();
    void release();
    void registerDefaultFiles();
    // Makes the configuration anew from files_ and installs it.
    void rebuild();

    std::recursive_mutex mutex_;
    struct Pango;
    std::unique_ptr<Pango> pango_;
    std::map<std::string, FontFace> registered_; // by PostScript name
    std::vector<std::filesystem::path> files_;
    bool defaultsRegistered_ = false;
    std::mutex unavailableMutex_;
    std::set<std::string> unavailable_;
};
