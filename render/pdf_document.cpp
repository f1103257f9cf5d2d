#include "render/pdf_document.hpp"

#include "base/error.hpp"

#include <cstdio>
#include <string_view>

namespace tonvale {

PdfDocument::PdfDocument() : doc_(HPDF_New(on_error, &error_), HPDF_Free) {
    if (!doc_) {
        throw Error("Could not start the PDF document.");
    }
    HPDF_SetCompressionMode(doc_.get(), HPDF_COMP_ALL);
}

std::string to_latin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (length == 2 && i + 1 < utf8.size()) {
            const unsigned code =
                ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else {
            out += '?';
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void PdfDocument::on_error(HPDF_STATUS code, HPDF_STATUS detail, void* user_data) {
    auto* failure = static_cast<Failure*>(user_data);
    if (failure->code == HPDF_OK) {
        failure->code = code;
        failure->detail = detail;
    }
}

void PdfDocument::check() const {
    if (error_.code != HPDF_OK) {
        char text[96];
        std::snprintf(text, sizeof text, "PDF writer error 0x%04X (detail %u)",
                      static_cast<unsigned>(error_.code), static_cast<unsigned>(error_.detail));
        throw Error(text);
    }
}

HPDF_Page PdfDocument::add_a4_landscape_page() {
    HPDF_Page page = HPDF_AddPage(doc_.get());
    check();
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(A4_LANDSCAPE_WIDTH));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(A4_LANDSCAPE_HEIGHT));
    return page;
}

std::string PdfDocument::bytes() {
    HPDF_SaveToStream(doc_.get());
    check();
    std::string bytes;
    bytes.resize(HPDF_GetStreamSize(doc_.get()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        HPDF_UINT32 length = static_cast<HPDF_UINT32>(bytes.size() - filled);
        HPDF_STATUS status = HPDF_ReadFromStream(
            doc_.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data() + filled), &length);
        filled += length;
        if (status == HPDF_STREAM_EOF || length == 0) {
            break;
        }
    }
    bytes.resize(filled);
    if (bytes.empty()) {
        throw Error("The PDF document came out empty.");
    }
    return bytes;
}

} // namespace tonvale
