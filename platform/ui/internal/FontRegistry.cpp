#include "platform/ui/internal/FontRegistry.hpp"

#include "platform/foundation/HtmlEscaping.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

namespace {

// Symbols neither Roboto nor Noto Sans CJK has ("⌵", the marker of pick rows) come from
// DejaVu Sans Mono, and pictographs from Noto Color Emoji, last.
constexpr const char* kFallbackFamilies = ",Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji";

struct FixedName {
    const char* postScriptName;
    FontFace face;
};

// The names the app's code uses. PingFang SC is not on this system: Noto Sans CJK SC is the
// nearest face, with Roboto behind it.
// The italics (a page's <i> and <em>) slant the Chinese of their fallback too (see
// configurationText).
const std::array<FixedName, 8>& fixedNames()
{
    static const std::array<FixedName, 8> names{{
        {"Roboto-Regular", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 400, false}},
        {"Roboto-Medium", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 500, false}},
        {"Roboto-Bold", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 700, false}},
        {"Roboto-Italic", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 400, true}},
        {"Roboto-MediumItalic", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 500, true}},
        {"Roboto-BoldItalic", {"Roboto", "Roboto,Noto Sans CJK SC,DejaVu Sans Mono,Noto Color Emoji", 700, true}},
        {"PingFangSC-Regular", {"PingFang SC", "Noto Sans CJK SC,Roboto,DejaVu Sans Mono,Noto Color Emoji", 400, false}},
        {"PingFangSC-Medium", {"PingFang SC", "Noto Sans CJK SC,Roboto,DejaVu Sans Mono,Noto Color Emoji", 500, false}},
    }};
    return names;
}

// The files behind the fixed names, where Debian installs them. A file found elsewhere is
// looked up by its PostScript name in the system's fontconfig.
struct DefaultFile {
    const char* postScriptName;
    const char* path;
};
constexpr DefaultFile kDefaultFiles[] = {
    {"Roboto-Regular", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"},
    {"Roboto-Medium", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"},
    {"Roboto-Bold", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"},
    {"Roboto-Italic", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf"},
    {"Roboto-MediumItalic", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-MediumItalic.ttf"},
    {"Roboto-BoldItalic", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-BoldItalic.ttf"},
    {"NotoSansCJKsc-Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    // Without the medium face Chinese set in a medium font (headings, popup titles) would fall
    // back to the regular one, the nearest weight fontconfig finds, and look lighter than the
    // Latin beside it.
    {"NotoSansCJKsc-Medium", "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc"},
    {"NotoSansCJKsc-Bold", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"DejaVuSansMono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    // Pictographs of the app's own texts (the daily limit's "💰").
    {"NotoColorEmoji", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
};

// Asks a configuration of the system's own (made for the question and destroyed after, so that
// it never becomes the process's current one).
std::optional<std::filesystem::path> systemFileOf(const char* postScriptName)
{
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (!system) {
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(system, pattern, objects);
    std::optional<std::filesystem::path> file;
    FcChar8* path = nullptr;
    if (found && found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &path) == FcResultMatch) {
        file = std::filesystem::path(reinterpret_cast<const char*>(path));
    }
    if (found) {
        FcFontSetDestroy(found);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(system);
    return file;
}

// True when FreeType reads a face from the file.
bool isFontFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    int count = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!face) {
        return false;
    }
    FcPatternDestroy(face);
    return true;
}

// Font folders are read through fontconfig's caches (the system's, else one it writes in the
// user's cache folder); of their files only the registered ones are accepted.
std::string configurationText(const std::vector<std::filesystem::path>& files)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>"
                      "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
                      "<selectfont><rejectfont><glob>*</glob></rejectfont><acceptfont>";
    for (const auto& file : files) {
        xml += "<glob>" + htmlEscaped(file.string()) + "</glob>";
    }
    xml += "</acceptfont></selectfont>";
    // A colour bitmap face (the pictographs) holds one large strike: its glyphs are scaled to the
    // size asked for, as the system's own configuration would.
    xml += "<match target=\"font\"><test name=\"outline\"><bool>false</bool></test>"
           "<edit name=\"pixelsizefixupfactor\" mode=\"assign\"><divide><name target=\"pattern\">pixelsize</name>"
           "<name target=\"font\">pixelsize</name></divide></edit></match>"
           "<match target=\"font\"><test name=\"outline\"><bool>false</bool></test>"
           "<test name=\"pixelsizefixupfactor\" compare=\"not_eq\"><double>1.0</double></test>"
           "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix><name>pixelsizefixupfactor</name>"
           "<double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix></times></edit>"
           "<edit name=\"size\" mode=\"assign\"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>"
           "</match>";
    // Italic asked of a face that has none (Chinese in Noto Sans CJK) is the face slanted, as
    // the system's own configuration does.
    xml += "<match target=\"font\"><test name=\"slant\"><const>roman</const></test>"
           "<test target=\"pattern\" name=\"slant\" compare=\"not_eq\"><const>roman</const></test>"
           "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix><double>1</double>"
           "<double>0.2</double><double>0</double><double>1</double></matrix></times></edit>"
           "<edit name=\"slant\" mode=\"assign\"><const>oblique</const></edit>"
           "<edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit></match></fontconfig>";
    return xml;
}

} // namespace

struct FontRegistry::Pango {
    FcConfig* config = nullptr; // nullptr: the system's configuration (no files of the app found)
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
};

FontRegistry& FontRegistry::shared()
{
    // Never destroyed, so that text can be measured to the very end; the Pango objects are
    // released at exit.
    static FontRegistry* instance = [] {
        auto* registry = new FontRegistry();
        std::atexit([] { shared().release(); });
        return registry;
    }();
    return *instance;
}

FontRegistry::FontRegistry() : pango_(std::make_unique<Pango>())
{
    onResetProcessState([this] {
        std::lock_guard guard(unavailableMutex_);
        unavailable_.clear();
    });
}

FontRegistry::~FontRegistry() = default;

void FontRegistry::release()
{
    // Pango's caches hold fontconfig patterns whose parts leak checkers cannot follow: they go
    // with the font map. A use after this makes them anew.
    std::lock_guard guard(mutex_);
    if (pango_->context) {
        g_object_unref(pango_->context);
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(pango_->fontMap));
        g_object_unref(pango_->fontMap);
        pango_->context = nullptr;
        pango_->fontMap = nullptr;
    }
}

void FontRegistry::registerDefaultFiles()
{
    // The system's files are looked for at the first need of something beyond the fixed names.
    if (defaultsRegistered_) {
        return;
    }
    defaultsRegistered_ = true;
    for (const auto& file : kDefaultFiles) {
        std::filesystem::path path = file.path;
        if (!isFontFile(path)) {
            auto elsewhere = systemFileOf(file.postScriptName);
            if (!elsewhere || !isFontFile(*elsewhere)) {
                NSLog("Font %@ not found: text set in it uses the nearest registered face", file.postScriptName);
                continue;
            }
            path = *elsewhere;
        }
        if (std::find(files_.begin(), files_.end(), path) == files_.end()) {
            files_.push_back(path);
        }
    }
    if (files_.empty()) {
        NSLog("No font files of the app found: text uses the system's fonts");
        return;
    }
    rebuild();
}

void FontRegistry::rebuild()
{
    FcConfig* config = FcConfigCreate();
    std::string text = configurationText(files_);
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
    std::set<std::filesystem::path> folders;
    for (const auto& file : files_) {
        folders.insert(file.parent_path());
    }
    for (const auto& folder : folders) {
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    }
    // The faces of the accepted files, by PostScript name.
    registered_.clear();
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* name = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch ||
            FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) {
            continue;
        }
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        std::string familyName = reinterpret_cast<const char*>(family);
        registered_.emplace(reinterpret_cast<const char*>(name),
                            FontFace{familyName, familyName + kFallbackFamilies, FcWeightToOpenType(weight),
                                     slant != FC_SLANT_ROMAN});
    }
    FcConfigSetCurrent(config);
    if (pango_->fontMap) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(pango_->fontMap), config);
        pango_context_changed(pango_->context);
    }
    if (pango_->config) {
        FcConfigDestroy(pango_->config);
    }
    pango_->config = config;
}

std::optional<FontFace> FontRegistry::face(const std::string& postScriptName)
{
    for (const auto& fixed : fixedNames()) {
        if (postScriptName == fixed.postScriptName) {
            return fixed.face;
        }
    }
    std::lock_guard guard(mutex_);
    registerDefaultFiles();
    auto it = registered_.find(postScriptName);
    if (it == registered_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool FontRegistry::isAvailable(const std::string& postScriptName)
{
    {
        std::lock_guard guard(unavailableMutex_);
        if (unavailable_.count(postScriptName) != 0) {
            return false;
        }
    }
    return face(postScriptName).has_value();
}

void FontRegistry::setUnavailableForTesting(const std::string& postScriptName)
{
    std::lock_guard guard(unavailableMutex_);
    unavailable_.insert(postScriptName);
}

bool FontRegistry::registerFile(const std::filesystem::path& path)
{
    std::lock_guard guard(mutex_);
    registerDefaultFiles();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec || !isFontFile(file)) {
        NSLog("Font file %@ could not be read", path.string());
        return false;
    }
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) {
        files_.push_back(file);
        rebuild();
    }
    return true;
}

PangoContext* FontRegistry::pangoContext()
{
    std::lock_guard guard(mutex_);
    if (!pango_->context) {
        registerDefaultFiles();
        pango_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (pango_->config) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(pango_->fontMap), pango_->config);
        }
        PangoContext* context = pango_font_map_create_context(pango_->fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("en"));
        pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
        pango_->context = context;
    }
    return pango_->context;
}

PangoFontDescription* FontRegistry::newDescription(const UIFont& font)
{
    FontFace face = this->face(font.fontName()).value_or(fixedNames()[0].face);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, face.pangoFamilies.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(face.weight));
    pango_font_description_set_style(description, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Absolute size: one device unit of the measuring context is one point.
    double size = std::max(font.pointSize(), 0.01);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}
