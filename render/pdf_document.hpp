#pragma once

#include <hpdf.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace tonvale {

// The A4 landscape page every PDF of the program is drawn on, in points (1/72 inch):
// 297 mm x 210 mm.
inline constexpr double A4_LANDSCAPE_WIDTH = 841.89;
inline constexpr double A4_LANDSCAPE_HEIGHT = 595.28;

// Latin-1 text for the standard fonts (WinAnsiEncoding): characters outside it become "?".
std::string to_latin1(std::string_view utf8);

// A libharu document whose failures surface as tonvale::Error. libharu reports them
// through a callback; the first one is kept and thrown by check(), once control is back
// in our code, never through the C library's frames.
class PdfDocument {
public:
    PdfDocument(); // compressed streams
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    HPDF_Doc get() const { return doc_.get(); }
    // Throws Error naming the first failure since the document was made.
    void check() const;
    // Appends an A4 landscape page. Throws Error when the page cannot be made.
    HPDF_Page add_a4_landscape_page();
    bool failed() const { return error_.code != HPDF_OK; }
    // The finished document.
    std::string bytes();

private:
    struct Failure {
        HPDF_STATUS code = HPDF_OK;
        HPDF_STATUS detail = 0;
    };
    static void on_error(HPDF_STATUS code, HPDF_STATUS detail, void* user_data);

    Failure error_; // made before the document, which holds its address for the callback
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)> doc_;
};

} // namespace tonvale
