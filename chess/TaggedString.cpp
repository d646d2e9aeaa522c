/*
 * Keeps one heap copy of a text, replaced whole by Assign and rebuilt longer by Append, with the
 * lengths capped before each copy.
 */
#include "chess/TaggedString.h"

#include "chess/StringUtil.h"

TaggedStringClass::~TaggedStringClass() { Free(); }

void TaggedStringClass::Free()
{
    delete[] text_;
    text_ = nullptr;
}

char const *TaggedStringClass::Assign(char const *text, int max)
{
    Free();
    // A negative limit counts as 0 and gives an empty text instead of a negative array size.
    if (max < 0)
        max = 0;
    int len = StringUtilClass::StrLen(text);
    if (len > max)
        len = max;
    text_ = new char[len + 1];
    StringUtilClass::StrCpy(text_, text, len);
    return text_;
}

char const *TaggedStringClass::Append(char const *text, int withBlank, int max)
{
    if (!text_)
        return Assign(text, max);
    if (max < 0)
        max = 0;
    int oldLen = StringUtilClass::StrLen(text_);
    if (oldLen > kAppendKeep)
        oldLen = kAppendKeep;
    int addLen = StringUtilClass::StrLen(text);
    if (addLen > max)
        addLen = max;
    bool blank = withBlank && oldLen > 0;
    char *joined = new char[oldLen + (blank ? 1 : 0) + addLen + 1];
    StringUtilClass::StrCpy(joined, text_, oldLen);
    if (blank)
        StringUtilClass::CharCat(joined, ' ');
    StringUtilClass::StrCpy(joined + StringUtilClass::StrLen(joined), text, addLen);
    // Freed only after both copies, since the joined text is read from the old block and text may
    // point into it.
    delete[] text_;
    text_ = joined;
    return text_;
}
