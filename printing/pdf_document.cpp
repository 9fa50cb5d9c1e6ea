#include "printing/pdf_document.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/cp850.h"
#include "printing/printing_font.h"
#include "printing/text_sheets.h"

namespace print {

namespace {

constexpr std::size_t kDocumentColumns = 80;  // the documents' width: narrower jobs are not enlarged

// The printing font as drawn: its face, each code page 850 byte's glyph and text, and the
// metrics of one em.
struct Typeface {
  Typeface() = default;
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;
  ~Typeface() { cairo_font_face_destroy(face); }

  cairo_font_face_t* face = nullptr;
  std::array<unsigned long, 256> glyph{};
  std::array<std::string, 256> utf8;
  double advance = 0, ascent = 0, descent = 0;
};

// The font's one glyph for a character, with its advance; false when the font has none.
bool glyphOf(cairo_scaled_font_t* font, const std::string& utf8, unsigned long& index, double& advance) {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const bool one = cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                                    &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                   count == 1 && glyphs[0].index != 0;
  if (one) {
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs, 1, &extents);
    index = glyphs[0].index, advance = extents.x_advance;
  }
  cairo_glyph_free(glyphs);
  return one;
}

// Every character's glyph and the metrics, at a size of one (unhinted).
bool measure(Typeface& t) {
  cairo_matrix_t unit, identity;
  cairo_matrix_init_scale(&unit, 1, 1);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* font = cairo_scaled_font_create(t.face, &unit, &identity, options);
  cairo_font_options_destroy(options);
  bool ok = cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  t.ascent = extents.ascent, t.descent = extents.descent;
  for (int b = 33; ok && b < 256; ++b) {
    t.utf8[b] = core::cp850ToUtf8(std::string(1, static_cast<char>(b)));
    double advance = 0;
    ok = b == 127 || glyphOf(font, t.utf8[b], t.glyph[b], advance);  // DEL is never drawn
    if (b == 'M') t.advance = advance;
  }
  cairo_scaled_font_destroy(font);
  return ok && t.advance > 0 && t.ascent + t.descent > 0;
}

// Loaded once and kept for the life of the program; null when there is no printing font.
const Typeface* typeface() {
  static const std::unique_ptr<Typeface> loaded = []() -> std::unique_ptr<Typeface> {
    const std::string& file = printingFontFile();
    if (file.empty()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    auto t = std::make_unique<Typeface>();
    t->face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(t->face) == CAIRO_STATUS_SUCCESS && measure(*t)) return t;
    return nullptr;
  }();
  return loaded.get();
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Where the job's cells fall on the page.
struct Grid {
  double size, x0, cellWidth, firstBaseline, rowPitch;
};

Grid gridFor(const Typeface& t, const Paper& paper, std::size_t columns) {
  const double rowPitch = paper.printableHeight() / kFormLength;
  const double lineHeight = t.ascent + t.descent;
  const double size = std::min(paper.printableWidth() / (static_cast<double>(columns) * t.advance), rowPitch / lineHeight);
  return {size, paper.left, size * t.advance, paper.top + (rowPitch - size * lineHeight) / 2 + size * t.ascent, rowPitch};
}

// The glyphs of one page, each with its own text, drawn in one go (the PDF surface's cost is
// mostly per drawing call, not per glyph).
class PageText {
 public:
  PageText(const Typeface& t, const Grid& g) : t_(t), g_(g) {}

  // A row's characters at their columns, then what was struck over them; blanks draw nothing
  // (a text extractor reads the spacing from where the glyphs stand).
  void add(const Row& row, std::size_t index) {
    const double baseline = g_.firstBaseline + static_cast<double>(index) * g_.rowPitch;
    add(row.text, baseline);
    for (const std::string& layer : row.overstrikes) add(layer, baseline);
  }

  void draw(cairo_t* cr) {
    if (!glyphs_.empty())
      cairo_show_text_glyphs(cr, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                             static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                             cairo_text_cluster_flags_t{});
    glyphs_.clear(), clusters_.clear(), text_.clear();
  }

 private:
  void add(const std::string& characters, double baseline) {
    for (std::size_t col = 0; col < characters.size(); ++col) {
      const auto b = static_cast<unsigned char>(characters[col]);
      if (b == ' ') continue;
      glyphs_.push_back({t_.glyph[b], g_.x0 + static_cast<double>(col) * g_.cellWidth, baseline});
      clusters_.push_back({static_cast<int>(t_.utf8[b].size()), 1});
      text_ += t_.utf8[b];
    }
  }

  const Typeface& t_;
  const Grid& g_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
};

}  // namespace

PrintStatus renderPdf(std::string_view job, const Paper& paper, const std::string& title, std::string& pdf) {
  pdf.clear();
  if (paper.printableWidth() <= 0 || paper.printableHeight() <= 0)
    return PrintStatus::failure("PDF: the paper " + paper.media + " has no room inside its margins");
  const Typeface* t = typeface();
  if (!t) return PrintStatus::failure("PDF: no monospace font holds every character (fonts-dejavu-core)");
  const std::vector<Sheet> sheets = sheetsOf(job);
  const Grid grid = gridFor(*t, paper, std::max(kDocumentColumns, widestRow(sheets)));
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, paper.width, paper.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, core::cp850ToUtf8(title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "estoque");
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, t->face);
  cairo_set_font_size(cr, grid.size);
  PageText page(*t, grid);
  for (const Sheet& sheet : sheets) {
    for (std::size_t r = 0; r < sheet.size(); ++r) page.add(sheet[r], r);
    page.draw(cr);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    pdf.clear();
    return PrintStatus::failure(std::string("PDF: ") + cairo_status_to_string(status));
  }
  return {};
}

}  // namespace print
