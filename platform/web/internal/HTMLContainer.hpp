#pragma once
// What litehtml lays out and draws a page through: fonts and text from the platform's text system
// (UIFont, the measurer in use: Pango in the app's fonts), drawing through a CGContext (the
// renderer's Cairo context on screen), pictures from whoever shows the page. Coordinates are
// points: a CSS pixel is a point, as on a phone's browser with a device-wide viewport; the
// context maps points to the screen's pixels at its scale.
//
// Fonts: every family is set in the app's sans-serif faces (Roboto, Chinese in Noto Sans CJK SC
// by fallback; "PingFang SC" asks for it by name); weight 600 and above is bold, 500 medium,
// below regular; italic is Roboto's italic of the weight (Chinese slanted). Font sizes are kept
// within minFontSize...maxFontSize, so no page's text is too small to read or too large to be
// shown. text-transform maps case over all of Unicode. Nothing is fetched for a page but its
// pictures: no stylesheet link, @import or script.
#include "platform/foundation/URL.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/internal/HTMLLineBreaks.hpp"
#include "platform/web/internal/HTMLWidthCache.hpp"

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGContext;
class UIImage;

class HTMLContainer final : public litehtml::document_container {
public:
    using Pictures = HTMLPagePictures;

    HTMLContainer(std::optional<URL> baseURL, Pictures pictures);

    // The width pages are laid out to (the viewport) and the visible height.
    void setViewport(CGSize size) { viewport_ = size; }
    // The address a reference of the page stands for (against <base href>, else the page's own
    // address); nothing for one that resolves to no absolute address.
    std::optional<URL> resolve(const std::string& reference) const;

    static constexpr int minFontSize = 1;
    static constexpr int maxFontSize = 200;

    // The text as text-transform shows it (uppercase, lowercase, capitalize; anything else as
    // written), with Unicode case mapping ("straße" in capitals is "STRASSE").
    static std::string transformed(const std::string& text, litehtml::text_transform tt);

    // The face and colour of a font handle litehtml got from create_font, and a litehtml colour.
    const UIFont& fontFor(litehtml::uint_ptr handle) const { return fontOf(handle).font; }
    static UIColor colorFor(const litehtml::web_color& color);

    // The context drawing goes to while the document draws (the hdc litehtml hands back).
    static litehtml::uint_ptr handleOf(CGContext& context) { return reinterpret_cast<litehtml::uint_ptr>(&context); }

    // ---- litehtml::document_container ----
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    // An element that names colspan or rowspan, made to read them as HTML does (HTMLTableSpans.hpp),
    // and a <style>, whose sheet is read as CSS reads it (HTMLStyleSheet.hpp); litehtml makes the
    // others.
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& document) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    // The words a text is laid out in, cut where lines may break (HTMLLineBreaks.hpp).
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override;

    // Around each drawing of the document: the context its clips go to, and the graphics state
    // of clips litehtml left set restored at the end.
    void beginDrawing(CGContext& context) { clipping_ = &context; }
    void endDrawing(CGContext& context);

private:
    struct Font {
        UIFont font;
        unsigned decoration = 0;
        litehtml::font_metrics metrics;
        std::string key; // its face and size, as the widths measured in it are known by
    };
    const Font& fontOf(litehtml::uint_ptr handle) const { return *fonts_.at(handle - 1); }
    // What to draw for the picture of `bg` (the picture, or nothing while it is not here).
    std::shared_ptr<UIImage> pictureOf(const std::string& src, const std::string& baseurl) const;

    std::optional<URL> pageURL_;
    std::optional<URL> baseURL_; // <base href>
    Pictures pictures_;
    CGSize viewport_;
    std::vector<std::unique_ptr<Font>> fonts_; // a handle is its index + 1
    // The text set in the font, measured once in the thread (the page process's): a page's words
    // repeat, and so do the next page's (HTMLWidthCache.hpp).
    HTMLMeasuredText measure(const char* text, litehtml::uint_ptr hFont);
    CGContext* clipping_ = nullptr;
    int clips_ = 0; // clips set and not yet removed
    HTMLLineBreaks lineBreaks_;
};
