#pragma once

// Bounded operations on NUL-terminated byte strings, shared by the chess
// library, the training rules and the adventure. Every length counts
// characters without the terminator; every operation that writes into a
// caller's buffer is told how much room it has.

class StringUtilClass {
public:
    static int StrLen(char const *s);
    static char ToUpper(char c);
    static char ToLower(char c);
    // Copies at most max characters and always terminates: dst needs max + 1 bytes.
    static void StrCpy(char *dst, char const *src, int max);
    // Appends src when dst's terminator lies within its first dstMax characters; the
    // result never grows past dstMax characters (dst needs dstMax + 1 bytes).
    static void StrCat(char *dst, char const *src, int dstMax, int srcMax);
    static void CharCat(char *s, char c);
    static char *ItoA(int value, char *out, int max);
    static int AtoI(char const *s);
    static char *TrimLeadingSpaces(char *s, int max);
    static char *TrimTrailingCR(char *s);
    static char *TrimTrailingSpaces(char *s);
    static char *FindCharInString(char const *s, char c);
    static char *FindStringInString(char const *s, char const *pattern);
    static int StringsMatch(char const *a, char const *b);
    static int StringsMatchNoCase(char const *a, char const *b);
    static char *DeleteCharsFromString(char *s, int n);
    static char *InsertStringIntoString(char *at, char *text);
    // Replaces every %1 .. %9 in format with the 1st .. 9th text; a null text ends
    // the list and tags without a text stay. out holds outSize bytes; the result
    // is cut to fit (and to 1000 characters at most).
    template <class... Texts> static char *IndexedPrintf(char *out, int outSize, char const *format, Texts... texts)
    {
        static_assert(sizeof...(Texts) <= 9, "IndexedPrintf takes at most nine texts");
        char const *list[] = {static_cast<char const *>(texts)..., nullptr};
        return IndexedPrintfList(out, outSize, format, list);
    }
    // The same with the texts in a null-terminated array (at most nine are read).
    static char *IndexedPrintfList(char *out, int outSize, char const *format, char const *const *texts);
};
