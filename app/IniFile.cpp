/*
 * Keeps an INI file as a tree of nodes: the root's children are sections, theirs are keys, and a
 * key's first child is the whole value, followed by siblings holding its comma-separated pieces.
 * Load and LoadText set the path, then ParseText passes key lines to SetValue, which grows the
 * tree; an include goes back through Load into the same tree. The getters search by name and
 * return pointers into the tree or into two shared holder strings, so a later change or call can
 * end their life. Save merges the tree into the text already on disk, which keeps comments and
 * section order.
 */
#include "app/IniFile.h"
#include "app/IniPeek.h"

#include "app/AppLog.h"
#include "app/AsciiCase.h"
#include "app/FileSet.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Set while PeekIniInt reads: the file's faults are left to its own load.
thread_local bool g_peeking = false;

// Returns a shorter view of the same characters. A line of nothing but blanks becomes empty, which
// Save relies on to recognise blank lines.
std::string_view TrimTrailing(std::string_view line)
{
    while (!line.empty()) {
        char c = line.back();
        if (c != '\r' && c != '\n' && c != '\t' && c != ' ')
            break;
        line.remove_suffix(1);
    }
    return line;
}

// Comment and blank lines start with '/', ';', '#', a blank, a tab, CR or LF.
bool IsComment(std::string_view line)
{
    if (line.empty())
        return true;
    char c = line[0];
    return c == '/' || c == ';' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lines of a text, each with its trailing blanks and line ends removed.
// The whole text is split, NUL bytes included: a stray NUL is damage inside
// one line (IsDamaged), not the end of the file.
std::vector<std::string_view> SplitLines(std::string_view all)
{
    // The views point into `all`, so its buffer must outlive them. A final line feed adds no empty
    // line: "a\r\nb\n" gives two lines.
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\n', pos);
        end = end == std::string_view::npos ? all.size() : end + 1;
        lines.push_back(TrimTrailing(all.substr(pos, end - pos)));
        pos = end;
    }
    return lines;
}

// A line holding a NUL or another control byte (tab and CR aside) was not
// written by an editor or by Save: a disk or copy fault damaged it. Such a
// line is skipped by the reader and left out by Save.
bool IsDamaged(std::string_view line)
{
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
    // accented text would count as damaged.
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f)
            return true;
    return false;
}

// "[ Name ] trailing" -> "Name": after '[' and blanks, up to a blank, tab or ']'.
std::string_view SectionName(std::string_view line)
{
    // The caller has checked that line[0] is '['. A name ends at its first blank, so "[Two Words]"
    // yields "Two", and "[]" yields an empty name.
    size_t p = 1;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    size_t e = p;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != ']')
        ++e;
    return line.substr(p, e - p);
}

// The value after '=': cut at the first ';' outside double quotes.
std::string_view CutComment(std::string_view value)
{
    // Quotes stay in the result and just shield semicolons: `"a;b";note` gives `"a;b"`.
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"')
            quoted = !quoted;
        else if (value[i] == ';' && !quoted)
            return value.substr(0, i);
    }
    return value;
}

bool IsKeyLine(std::string_view line)
{
    return !line.empty() && line[0] != '[' && !IsComment(line) && line.find('=') != std::string_view::npos;
}

// Unlinks and frees the first child of `parent` named `name`.
void DeleteChild(CIniNode *parent, std::string_view name)
{
    if (!parent)
        return;
    // `link` points at the pointer that leads to the current node, so the first child and a later
    // one are unlinked by the same assignment.
    CIniNode **link = &parent->firstChild;
    while (*link && !EqualNoCase((*link)->name, name))
        link = &(*link)->next;
    if (CIniNode *found = *link) {
        *link = found->next;
        // The destructor frees the siblings that follow a node, so the link is cleared first or
        // the rest of the list would go too.
        found->next = nullptr;
        delete found;
    }
}

// Returns the first match in list order. A null parent gives null, which lets callers pass the
// result of a failed section lookup straight in.
CIniNode *FindChild(const CIniNode *parent, std::string_view name)
{
    if (!parent)
        return nullptr;
    for (CIniNode *n = parent->firstChild; n; n = n->next)
        if (EqualNoCase(n->name, name))
            return n;
    return nullptr;
}

} // namespace

// ---- CIniNode -----------------------------------------------------------------

CIniNode::CIniNode(std::string_view text, int lineNumber) : line(lineNumber) { SetName(text); }

// Deleting a node frees its children and also the siblings after it. A single node must therefore
// be unlinked and have its next pointer cleared before it is deleted.
CIniNode::~CIniNode()
{
    // Siblings are freed in a loop, so a long list cannot exhaust the stack.
    CIniNode *n = next;
    next = nullptr;
    while (n) {
        CIniNode *after = n->next;
        // With its link cleared, this sibling frees just its own subtree, so recursion goes only
        // as deep as the tree.
        n->next = nullptr;
        delete n;
        n = after;
    }
    delete firstChild;
}

// Sets text and brace flag together, so the flag matches the text after each change made through
// here.
void CIniNode::SetName(std::string_view text)
{
    name.assign(text);
    if (name.find('{') != std::string::npos)
        flags |= kHasBrace;
    else
        flags &= ~kHasBrace;
}

// ---- files ----------------------------------------------------------------------

CIniFile::~CIniFile() { delete m_root; }

void CIniFile::Clear()
{
    m_baseDirectory.clear();
    m_subDirectory.clear();
    delete m_root;
    // Allocation failure leaves m_root null rather than throwing here; lookups and SetValue test
    // for that.
    m_root = new (std::nothrow) CIniNode("\\");
}

// Splits a name into folder and file and rebuilds the full path. Base "data" and name
// "res\Main.ini" give folder "res", file "Main.ini" and path "data\res\Main.ini". A name without a
// folder keeps the folder already set, and an empty or null base keeps the old base. An empty name
// returns 0 and changes nothing.
int CIniFile::SetFileName(const char *name, const char *baseDirectory)
{
    std::string_view n = platform::TrimBackslashes(name ? name : "");
    if (n.empty())
        return 0;
    size_t slash = n.rfind('\\');
    if (slash != std::string_view::npos) {
        m_subDirectory.assign(n.substr(0, slash));
        m_fileName.assign(n.substr(slash + 1));
    } else {
        m_fileName.assign(n);
    }
    if (baseDirectory && *baseDirectory)
        m_baseDirectory.assign(platform::TrimBackslashes(baseDirectory));
    m_fullPath.clear();
    for (const std::string *part : {&m_baseDirectory, &m_subDirectory, &m_fileName}) {
        // Empty parts are skipped so that no leading or doubled backslash appears.
        if (part->empty())
            continue;
        if (!m_fullPath.empty())
            m_fullPath += '\\';
        m_fullPath += *part;
    }
    return 1;
}

// With `clear` 0 the file is merged over the values already held. Clearing and setting the path
// come before reading, so a failed load with `clear` set leaves an empty tree under the new path.
int CIniFile::Load(CFileSet *files, const char *name, const char *baseDirectory, int clear)
{
    if (clear)
        Clear();
    if (!SetFileName(name, baseDirectory))
        return 0;
    // Remembered so that a Save without a file set looks in and writes to the same folder.
    m_looseFolder = files ? files->LooseFolder() : std::string();
    // Stands in when no file set is given: it has no archives open, so it finds loose files below
    // the working directory.
    CFileSet looseOnly;
    size_t size = 0;
    FileBuffer text = (files ? files : &looseOnly)->LoadFile(m_fullPath, &size);
    if (!text)
        return 0;
    std::string key = AsciiLowered(m_fullPath);
    // Holds the paths being parsed right now, in lower case so that letter case cannot hide a
    // loop. The path is removed afterwards, so a file may be included twice in a row but not from
    // within itself.
    m_loading.insert(key);
    ParseText(files, std::string_view(text.get(), size));
    m_loading.erase(key);
    return 1;
}

// Same as Load but with the text already in memory; the name still matters, because includes,
// relative paths and Save are resolved from it.
int CIniFile::LoadText(CFileSet *files, std::string_view text, const char *name, const char *baseDirectory, int clear)
{
    if (clear)
        Clear();
    if (!SetFileName(name, baseDirectory))
        return 0;
    m_looseFolder = files ? files->LooseFolder() : std::string();
    std::string key = AsciiLowered(m_fullPath);
    m_loading.insert(key);
    ParseText(files, text);
    m_loading.erase(key);
    return 1;
}

void CIniFile::ParseText(CFileSet *files, std::string_view text)
{
    // A copy, because an include's Load overwrites m_fullPath while messages must go on naming
    // this file.
    const std::string thisFile = m_fullPath;
    // The current section is local to one file: an include can neither continue it nor change it.
    // Keys before the first header are dropped, and a key met again replaces the earlier value.
    std::string section;
    bool haveSection = false;
    int lineNumber = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (IsDamaged(line)) {
            if (!g_peeking)
                LogDataError(thisFile.c_str(), lineNumber, "damaged line (a NUL or control byte) skipped\n");
            // The keys under a damaged section header belong to a section
            // whose name is lost: they are not put into the one before it.
            if (!line.empty() && line[0] == '[')
                haveSection = false;
            continue;
        }
        // Tested before IsComment, which would take the leading '#' for a comment.
        if (line.substr(0, 8) == "#include") {
            size_t p = 8;
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
            if (p >= line.size() || line[p] != '"')
                continue;
            size_t close = line.find('"', p + 1);
            // An unclosed name, or one longer than 99 characters, is skipped without a message.
            if (close == std::string_view::npos || close - p - 1 > 99)
                continue;
            std::string name(line.substr(p + 1, close - p - 1));

            const std::string savedPath = m_fullPath, savedFile = m_fileName, savedSub = m_subDirectory;
            CIniFile probe; // where the include points, without touching our state
            // The folder is copied because a name without one is relative to the including file:
            // "b.ini" inside "res\a.ini" means "res\b.ini".
            probe.m_subDirectory = m_subDirectory;
            probe.SetFileName(name.c_str(), m_baseDirectory.c_str());
            std::string key = AsciiLowered(probe.m_fullPath);
            // The loop test comes before the depth test, so a file that includes itself is
            // reported as such even at the depth limit. The depth counts the outermost file too.
            if (m_loading.count(key)) {
                LogDataError(thisFile.c_str(), lineNumber, "#include \"%s\" includes itself; ignored\n", name.c_str());
            } else if (int(m_loading.size()) >= kMaxIncludeDepth) {
                LogDataError(thisFile.c_str(), lineNumber, "#include \"%s\" nested deeper than %d files; ignored\n",
                             name.c_str(), kMaxIncludeDepth);
            } else if (!Load(files, name.c_str(), m_baseDirectory.c_str(), 0)) {
                LogDataError(thisFile.c_str(), lineNumber, "#include \"%s\" not found\n", name.c_str());
            }
            // Load has pointed these at the included file, also when it failed. Without restoring
            // them, Save would write to the include's path.
            m_fullPath = savedPath;
            m_fileName = savedFile;
            m_subDirectory = savedSub; // later paths are the including file's again
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            section.assign(SectionName(line));
            haveSection = true;
            continue;
        }
        if (IsComment(line) || !haveSection)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The line was trimmed at its end alone, so blanks around '=' stay in the key and the
        // value: "W = 5" stores "W " and " 5".
        std::string key(line.substr(0, eq));
        std::string value(CutComment(line.substr(eq + 1)));
        SetValue(section.c_str(), key.c_str(), value.c_str(), lineNumber);
    }
}

// ---- lookups --------------------------------------------------------------------

CIniNode *CIniFile::FindSectionNode(std::string_view section) const { return FindChild(m_root, section); }

CIniNode *CIniFile::FindKeyNode(std::string_view section, std::string_view key) const
{
    return FindChild(FindSectionNode(section), key);
}

// Copies the default into a member, so the returned pointer outlives the caller's string, until
// the next default replaces it. A null default stays null.
const char *CIniFile::UseDefault(const char *defaultValue)
{
    if (!defaultValue)
        return nullptr;
    m_defaultHolder = defaultValue;
    return m_defaultHolder.c_str();
}

// Piece n counts from 0. For "10, 20" the list is the whole value, then "10", then "20", so n = 1
// gives "20". A value without commas has no pieces and serves as its own piece 0; an index past
// the end gives null.
const char *CIniFile::Piece(CIniNode *key, int n) const
{
    if (!key || !key->firstChild || n < 0)
        return nullptr;
    CIniNode *whole = key->firstChild;
    if (!whole->next)
        return n == 0 ? whole->name.c_str() : nullptr;
    CIniNode *piece = whole->next;
    for (int i = 0; piece && i < n; ++i)
        piece = piece->next;
    return piece ? piece->name.c_str() : nullptr;
}

const char *CIniFile::GetValue(const char *section, const char *key)
{
    CIniNode *k = FindKeyNode(section ? section : "", key ? key : "");
    // The pointer leads into the tree and is good until this value is set again, deleted or
    // cleared. An empty value is returned as "", not null.
    return k && k->firstChild ? k->firstChild->name.c_str() : nullptr;
}

const char *CIniFile::GetString(const char *section, const char *key, const char *defaultValue)
{
    const char *v = GetValue(section, key);
    return v ? v : UseDefault(defaultValue);
}

const char *CIniFile::GetStringN(const char *section, const char *key, int n, const char *defaultValue)
{
    const char *v = Piece(FindKeyNode(section ? section : "", key ? key : ""), n);
    return v ? v : UseDefault(defaultValue);
}

int CIniFile::GetInt(const char *section, const char *key, int defaultValue)
{
    const char *v = GetValue(section, key);
    // The default applies to a missing key, not to an unreadable number: "Key=" or "Key=abc" gives
    // 0.
    return v ? std::atoi(v) : defaultValue;
}

int CIniFile::GetIntN(const char *section, const char *key, int n, int defaultValue)
{
    const char *v = Piece(FindKeyNode(section ? section : "", key ? key : ""), n);
    return v ? std::atoi(v) : defaultValue;
}

double CIniFile::GetFloat(const char *section, const char *key, double defaultValue)
{
    const char *v = GetValue(section, key);
    return v ? std::atof(v) : defaultValue;
}

double CIniFile::GetFloatN(const char *section, const char *key, int n, double defaultValue)
{
    const char *v = Piece(FindKeyNode(section ? section : "", key ? key : ""), n);
    return v ? std::atof(v) : defaultValue;
}

int CIniFile::CountKeys(const char *section)
{
    int count = 0;
    if (CIniNode *s = FindSectionNode(section ? section : ""))
        for (CIniNode *k = s->firstChild; k; k = k->next)
            ++count;
    return count;
}

int CIniFile::CountValues(const char *section, const char *key)
{
    CIniNode *k = FindKeyNode(section ? section : "", key ? key : "");
    if (!k || !k->firstChild)
        return 0;
    int count = 0;
    for (CIniNode *v = k->firstChild->next; v; v = v->next)
        ++count;
    // A value without commas has no piece nodes but still counts as one, matching what Piece
    // accepts: "a,b,c" gives 3, "a" gives 1.
    return count ? count : 1;
}

int CIniFile::GetKeyLine(const char *section, const char *key)
{
    CIniNode *k = FindKeyNode(section ? section : "", key ? key : "");
    return k ? k->line : 1;
}

// A '*' at the end matches a prefix, one at the start a suffix; otherwise the whole name must
// match. The first match in list order is returned, which is the most recently created section.
const char *CIniFile::FindSection(const char *pattern)
{
    if (!pattern || !*pattern || !m_root)
        return nullptr;
    std::string_view p(pattern);
    for (CIniNode *s = m_root->firstChild; s; s = s->next) {
        std::string_view name(s->name);
        // The length includes the '*', so the star must stand for at least one character: "Unit*"
        // finds "Unit1" but not "Unit". It also keeps the substr offsets below from going
        // negative.
        if (name.size() < p.size())
            continue;
        bool match;
        if (p.back() == '*')
            match = EqualNoCase(name.substr(0, p.size() - 1), p.substr(0, p.size() - 1));
        else if (p.front() == '*')
            match = EqualNoCase(name.substr(name.size() - (p.size() - 1)), p.substr(1));
        else
            match = EqualNoCase(name, p);
        if (match)
            return s->name.c_str();
    }
    return nullptr;
}

// ---- paths ------------------------------------------------------------------------

const char *CIniFile::SetPathResult(const std::string &text)
{
    // One holder serves all path results, so each call replaces the text behind an earlier
    // pointer. The text is cut to 259 characters.
    m_pathResult = text.substr(0, 259);
    return m_pathResult.c_str();
}

// A leading backslash means the path starts at the base and is merely stripped; other text is
// taken relative to the INI file's folder. With folder "res", "\tex\a.tga" gives "tex\a.tga" and
// "a.tga" gives "res\a.tga".
const char *CIniFile::ResolvePath(const char *text)
{
    if (!text || !*text)
        return nullptr;
    if (text[0] == '\\')
        return SetPathResult(text + 1);
    if (m_subDirectory.empty())
        return SetPathResult(text);
    return SetPathResult(m_subDirectory + "\\" + text);
}

const char *CIniFile::GetPath(const char *section, const char *key, int n, const char *defaultValue)
{
    const char *piece = Piece(FindKeyNode(section ? section : "", key ? key : ""), n);
    // Unlike GetStringN, an empty piece counts as missing and falls back to the default. With an
    // empty default the result is the base folder and its backslash alone.
    std::string text = piece && *piece ? piece : defaultValue ? defaultValue : "";
    if ((!piece || !*piece) && !defaultValue)
        return nullptr;
    std::string out = m_baseDirectory.empty() ? std::string() : m_baseDirectory + "\\";
    // ResolvePath returns the shared holder, so its text is appended to `out` before SetPathResult
    // overwrites that holder.
    if (const char *resolved = ResolvePath(text.c_str()))
        out += resolved;
    return SetPathResult(out);
}

// As GetPath but without the base folder, so an empty default gives an empty string.
const char *CIniFile::GetRelativePath(const char *section, const char *key, int n, const char *defaultValue)
{
    const char *piece = Piece(FindKeyNode(section ? section : "", key ? key : ""), n);
    std::string text;
    if (piece && *piece)
        text = piece;
    else if (!defaultValue)
        return nullptr;
    else if (!*defaultValue)
        return SetPathResult("");
    else
        text = defaultValue;
    return ResolvePath(text.c_str());
}

// ---- changes ------------------------------------------------------------------------

CIniNode *CIniFile::SetValue(const char *section, const char *key, const char *value, int line)
{
    if (!m_root)
        return nullptr;
    std::string_view sectionName = section ? section : "", keyName = key ? key : "";
    CIniNode *s = FindChild(m_root, sectionName);
    if (!s) {
        s = new CIniNode(sectionName);
        // New nodes go to the front, so the tree lists sections and keys newest first, and Save
        // adds new ones in that order.
        s->next = m_root->firstChild;
        m_root->firstChild = s;
    }
    CIniNode *k = FindChild(s, keyName);
    // The line number is stored just on creation; a key set again keeps its first one.
    if (!k) {
        k = new CIniNode(keyName, line);
        k->next = s->firstChild;
        s->firstChild = k;
    }
    std::string_view text = value ? value : "";
    // The whole-value node is reused, so its address stays the same, but the old piece nodes are
    // freed by SplitValueList.
    if (k->firstChild)
        k->firstChild->SetName(text);
    else
        k->firstChild = new CIniNode(text);
    SplitValueList(k->firstChild);
    return k->firstChild;
}

// Rebuilds the pieces after the whole-value node: repeatedly the text after
// the last ',' outside double quotes (leading blanks and tabs removed) is
// inserted right after the whole value, and the text is cut there; what is
// left before the first ',' becomes the first piece.
void CIniFile::SplitValueList(CIniNode *whole)
{
    // Frees the entire old piece list, since a node's destructor takes its later siblings along.
    // Pointers from Piece end here.
    delete whole->next;
    whole->next = nullptr;
    std::string rest = whole->name;
    if (rest.find(',') == std::string::npos)
        return;
    auto insert = [whole](std::string_view text) {
        CIniNode *n = new CIniNode(text);
        n->next = whole->next;
        whole->next = n;
    };
    for (;;) {
        bool quoted = false;
        size_t comma = std::string::npos;
        // Working from the right lets each piece be put directly after the whole value and still
        // end up in order. `1, 2,"a,b"` inserts `"a,b"`, then `2`, then `1`; the comma inside the
        // quotes is passed over and the quotes stay in the piece.
        for (size_t i = rest.size(); i-- > 0;) {
            if (rest[i] == '"')
                quoted = !quoted;
            else if (rest[i] == ',' && !quoted) {
                comma = i;
                break;
            }
        }
        if (comma == std::string::npos)
            break;
        size_t start = comma + 1;
        while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t'))
            ++start;
        insert(std::string_view(rest).substr(start));
        rest.resize(comma);
    }
    insert(rest);
}

int CIniFile::SetValueAndSave(const char *section, const char *key, const char *value)
{
    if (!SetValue(section, key, value, 1))
        return 0;
    // The tree keeps the new value even when saving fails.
    return Save();
}

void CIniFile::SetVariable(const char *name, int value)
{
    SetValue("Variables", name, std::to_string(value).c_str(), 1);
}

void CIniFile::DeleteSection(const char *section) { DeleteChild(m_root, section ? section : ""); }

void CIniFile::DeleteKey(const char *section, const char *key)
{
    DeleteChild(FindSectionNode(section ? section : ""), key ? key : "");
}

// Replaces {name} with the value from section "Variables": with W 640 and H 480, "{ W }x{H}"
// becomes "640x480". Inserted values are not expanded again. An unclosed or empty brace pair ends
// the result at that point.
std::string CIniFile::ExpandVariables(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('{', pos);
        if (open == std::string_view::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, open - pos);
        size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            return out;
        size_t start = open + 1;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '}')
            ++end;
        if (end == start)
            return out;
        std::string name(text.substr(start, end - start));
        if (const char *value = GetValue("Variables", name.c_str())) {
            out += value;
            pos = close + 1;
        } else {
            // An unknown name leaves "{}" in its place and the rest of the text is copied without
            // expansion.
            out += "{}";
            out += text.substr(close + 1);
            return out;
        }
    }
}

// ---- saving ---------------------------------------------------------------------------

int CIniFile::Save(CFileSet *files, const char *fileName)
{
    // The old text serves as the template: comments are copied, values come from the tree, and
    // keys missing from the tree or holding an empty value are left out. What the tree has beyond
    // that is added to its section or at the end.
    std::string target = fileName && *fileName ? fileName : m_fullPath;
    if (target.empty())
        return 0;
    CFileSet looseOnly;
    looseOnly.SetLooseFolder(m_looseFolder);
    CFileSet *from = files ? files : &looseOnly;
    size_t oldSize = 0;
    // The text can come from an archive when no loose file exists, while the result is written to
    // the loose path. Without old text the file is built from the tree alone.
    FileBuffer old = from->LoadFile(target, &oldSize);
    std::string_view oldText(old.get(), old ? oldSize : 0);
    std::vector<std::string_view> lines = SplitLines(oldText);
    if (!KeepDamagedCopy(from->LoosePath(target), oldText, lines))
        return 0;

    // keyFollows[i]: a key line comes after line i before the next section.
    std::vector<bool> keyFollows(lines.size(), false);
    bool keyAfter = false;
    // Walks backwards so that each line knows what comes after it. In "x=1", blank, "y=2", blank,
    // "[B]" the first blank has a key after it and the second has not.
    for (size_t i = lines.size(); i-- > 0;) {
        keyFollows[i] = keyAfter;
        if (!lines[i].empty() && lines[i][0] == '[')
            keyAfter = false;
        else if (IsKeyLine(lines[i]))
            keyAfter = true;
    }

    std::string out;
    auto writeNewKeys = [&](CIniNode *section) {
        if (!section)
            return;
        for (CIniNode *k = section->firstChild; k; k = k->next) {
            // kWritten stops a key from being added again after its own line, or an earlier call,
            // has written it.
            if ((k->flags & CIniNode::kWritten) || !k->firstChild || k->firstChild->name.empty())
                continue;
            out += k->name + "=" + k->firstChild->name + "\r\n";
            k->flags |= CIniNode::kWritten;
        }
    };

    std::string current;
    bool haveSection = false;
    bool lostSection = false; // under a damaged section header
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (IsDamaged(line)) {
            // Left out (the damaged copy keeps it); a lost header ends its
            // section, and the keys under it are not the previous one's.
            if (!line.empty() && line[0] == '[') {
                if (haveSection)
                    writeNewKeys(FindSectionNode(current));
                haveSection = false;
                lostSection = true;
            }
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            lostSection = false;
            // The previous section ends here, so its remaining new keys must go out before the
            // next header.
            if (haveSection)
                writeNewKeys(FindSectionNode(current));
            current.assign(SectionName(line));
            haveSection = true;
            // The header is rebuilt from the parsed name: "[ Main ] x" is written as "[Main]".
            out += "[" + current + "]\r\n";
            if (CIniNode *s = FindSectionNode(current))
                s->flags |= CIniNode::kWritten;
        } else if (IsComment(line)) {
            // At the first blank line after a section's last key, new keys go in before the blank,
            // which keeps the gap between sections.
            if (line.empty() && !keyFollows[i] && haveSection)
                writeNewKeys(FindSectionNode(current));
            out += std::string(line) + "\r\n";
        } else if (size_t eq = line.find('='); eq != std::string_view::npos) {
            // These keys have lost their section name, so they are left to the damaged copy.
            if (lostSection)
                continue;
            if (!haveSection) {
                // Nothing to look this key up in: keep the line as it is.
                out += std::string(line) + "\r\n";
                continue;
            }
            std::string key(line.substr(0, eq));
            CIniNode *k = FindKeyNode(current, key);
            if (k && k->firstChild && !k->firstChild->name.empty()) {
                // The key keeps the spelling used in the file; the value is the tree's.
                out += key + "=" + k->firstChild->name + "\r\n";
                k->flags |= CIniNode::kWritten;
            }
        }
    }
    // No header follows the last section to trigger this.
    if (haveSection)
        writeNewKeys(FindSectionNode(current));
    if (m_root) {
        for (CIniNode *s = m_root->firstChild; s; s = s->next) {
            // Sections not met in the file are appended at the end, even when they have no keys to
            // write.
            if (s->flags & CIniNode::kWritten)
                continue;
            out += "\r\n[" + s->name + "]\r\n";
            s->flags |= CIniNode::kWritten;
            writeNewKeys(s);
        }
    }
    return WriteSaved((files ? files : &looseOnly)->LoosePath(target), out) ? 1 : 0;
}

// A file with damaged lines is kept beside the target as "<name>.damaged"
// before Save replaces it, so whatever the damaged lines held can still be
// recovered by hand. False when the copy could not be written (the target
// is then left as it is).
bool CIniFile::KeepDamagedCopy(const std::string &path, std::string_view text,
                               const std::vector<std::string_view> &lines)
{
    int damaged = 0;
    for (std::string_view line : lines)
        damaged += IsDamaged(line);
    if (!damaged)
        return true;
    // Written through WriteSaved too, so an older copy of the same name is replaced.
    std::string copy = path + ".damaged";
    if (!WriteSaved(copy, std::string(text)))
        return false;
    LogPrintf(kLogError, "CIniFile::Save %s had %d damaged line%s; the old file is kept as %s\r\n", path.c_str(),
              damaged, damaged == 1 ? "" : "s", copy.c_str());
    return true;
}

// Writes the text beside the target under a temporary name, flushes it to
// the disk and renames it over the target, so a crash at any moment leaves
// either the old file or the new one.
bool CIniFile::WriteSaved(const std::string &path, const std::string &text)
{
    const std::string &target = path;
    size_t slash = path.rfind('/');
    // Three cases: "a.ini" gives ".", "/a.ini" gives "/", and "cfg/a.ini" gives "cfg".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // The temporary file must share the target's folder, because rename does not work across file
    // systems.
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "Temp$$$$.ini.XXXXXX";

    // The error number is passed in, since close and unlink may change errno before the report is
    // made.
    auto fail = [&](const char *what, int error) {
        LogBlock("ERROR", __FILE__, __LINE__, "failed to save ini file",
                 {{"FileName", target}, {"Step", what}, {"Error", std::strerror(error)}});
        return false;
    };

    // mkostemp replaces the X characters in place, so `temp` holds the real name for the later
    // rename and unlink.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("create temporary file", errno);
    // The new file keeps the old one's permissions (best effort).
    struct stat st;
    (void)fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        // A write may accept just part of the text, so the loop goes on from `done`; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    // Saved at once, before the calls below can overwrite it; it matters when the write loop
    // failed.
    int error = errno;
    const char *step = "write";
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
        step = "flush to disk";
    }
    // The descriptor is closed even after a failure, but then the first error is the one kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
        step = "close";
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
        step = "rename over the target";
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(step, error);
    }
    // Flushing the folder makes the rename itself last through a crash. Errors are ignored because
    // the new file is already in place.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

// Loads the file with its includes into a temporary tree, reads one number and discards the rest.
// A file that cannot be loaded gives the default, as a missing key does.
int PeekIniInt(CFileSet *files, const char *name, const char *baseDirectory, const char *section, const char *key,
               int defaultValue)
{
    CIniFile ini;
    g_peeking = true;
    const int read = ini.Load(files, name, baseDirectory, 1);
    // Cleared before the result is used, so later loads on this thread log damaged lines again.
    g_peeking = false;
    return read ? ini.GetInt(section, key, defaultValue) : defaultValue;
}
