#pragma once

// A heap text holder for the texts of scenario and adventure records.

class TaggedStringClass {
public:
    // What Append keeps of the held text before it appends.
    static constexpr int kAppendKeep = 1000;

    TaggedStringClass() = default;
    TaggedStringClass(TaggedStringClass const &) = delete;
    TaggedStringClass &operator=(TaggedStringClass const &) = delete;
    ~TaggedStringClass();

    void Free();
    // Holds a copy of at most max characters of text.
    char const *Assign(char const *text, int max);
    // Appends at most max characters of text, after a blank when asked and the
    // held text is not empty; the held text is limited to 1000 characters first.
    char const *Append(char const *text, int withBlank, int max);
    char const *Get() const { return text_; }

private:
    char *text_ = nullptr;
};
