#pragma once

// The drawing demonstration: one screen with every kind of 2D element —
// lines of several widths and angles (one of length 0), arrows, rects with
// and without translucent borders, a quad, pictures plain, stretched,
// mirrored both ways, tiled and composite, and text with every DrawText
// flag the game uses (alignment, vertical placement, word wrap, clipping,
// prefix, underline, italic). Optional extra texts and pictures in a grid
// load the renderer for benchmarks.
//
// It is an element itself, drawn as one: VornalChess --draw-demo shows it
// on a screen of its own in place of the main menu (ui/DrawDemoScreen.h),
// and the benchmark draws it alone. It writes its small picture sheet (made
// in code) into a work folder.

#include "display/DisplayElement.h"

#include <memory>
#include <string>
#include <vector>

class CElementFactory;
class CIniFile;

class CDrawDemo : public CDisplayElement {
public:
    struct Options {
        int extraTexts = 0;
        int extraPictures = 0;
        bool operator==(const Options &) const = default;
    };

    CDrawDemo(CElementFactory &factory, std::string workFolder);
    ~CDrawDemo() override;

    // Writes the sheet and creates the elements. False (with the reason in
    // the log) when the sheet cannot be written or an element not made.
    bool Build(const Options &options);
    void Draw(void *context) override;

    int ElementCount() const { return int(m_elements.size()); }
    const std::vector<CDisplayElement *> &Elements() const { return m_elements; }
    // Text of every picture the demo could not make (empty when all were).
    const std::vector<std::string> &Failures() const { return m_failures; }

private:
    bool WriteSheet();
    void Keep(CDisplayElement *element, const char *what);
    void BuildPrimitives();
    void BuildPictures();
    void BuildTexts();
    void BuildLoad(const Options &options);

    CElementFactory &m_factory;
    std::string m_folder;
    std::unique_ptr<CIniFile> m_fonts;
    std::vector<CDisplayElement *> m_elements;
    std::vector<std::string> m_failures;
};
