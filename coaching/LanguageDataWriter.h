#pragma once

// Builds a message database file (the layout LanguageDataClass reads): the
// messages' cells in the order they were added, every distinct text stored
// once however many cells use it, and the header's section counts filled
// in. The message compiler (tools/msgc) and the tests that need a database
// of their own use it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LanguageDataWriter {
public:
    struct Cell {
        unsigned char conditions[3] = {};
        std::vector<std::string> variants;
    };
    struct Totals {
        int messages = 0;
        int cells = 0;
        int variants = 0;
        int strings = 0;
        long bytes = 0;
    };

    // Makes room for ids 0 .. count - 1 (messages without cells stay empty).
    void ReserveMessages(int count);
    // Appends a cell to message id; the first cell with given conditions is
    // the one the reader finds.
    void AddCell(int id, int c1, int c2, int c3, std::vector<std::string> variants);
    int MessageCount() const { return static_cast<int>(messages_.size()); }
    std::vector<Cell> const &Cells(int id) const { return messages_.at(static_cast<size_t>(id)); }

    // The file's bytes; false with the reason when a count or index does not
    // fit the file's 16-bit fields.
    bool Build(std::string &bytes, std::string *error = nullptr, Totals *totals = nullptr) const;
    // Builds and writes the file (replacing it through a temporary file).
    bool WriteFile(std::string const &path, std::string *error = nullptr, Totals *totals = nullptr) const;

private:
    std::vector<std::vector<Cell>> messages_;
};
