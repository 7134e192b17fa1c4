#include "support/vivid_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace morwenth::testkit {

namespace fs = std::filesystem;

namespace {

constexpr int kDeepestInclude = 16;
constexpr int kDeepestExpansion = 16;
constexpr std::size_t kMostProblems = 50;  // a broken file says enough by then
constexpr double kPi = 3.14159265358979323846;

// ---- Tokens -------------------------------------------------------------

struct Token {
  enum Kind { word, number, open, close, end } kind = end;
  std::string text;
  double value = 0;
  int file = 0;  // index into VividReading::files
  int line = 0;
};

bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordPart(char c) { return isWordStart(c) || isDigit(c) || c == '_' || c == '.' || c == '\\' || c == ':'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// One whole C decimal number: sign, digits with at most one point, exponent.
// ViVid reads number texts as atof does, which takes what it can and drops
// the rest ("2-1" gives 2): that silently loses a value, so it is a problem
// here. Hexadecimal, inf and nan were no numbers to ViVid's C library.
bool isWholeNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Token::word:
    case Token::number:
      return "\"" + t.text + "\"";
    case Token::open:
      return "\"{\"";
    case Token::close:
      return "\"}\"";
    case Token::end:
      break;
  }
  return "the end of the scene";
}

// ---- The preprocessor and the lexer -------------------------------------

// Turns the scene and its includes into one stream of tokens, as ViVid's
// preprocessor hands them on: #include splices a file in, #define replaces
// every later word equal to its name.
class Lexer {
 public:
  Lexer(VividReading& reading, std::vector<fs::path> library) : reading_(reading), library_(std::move(library)) {}

  void file(const fs::path& path, const std::string& shownName, int depth) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const int index = static_cast<int>(reading_.files.size());
    reading_.files.push_back(shownName);
    lexFile(text.str(), index, path.parent_path(), depth);
  }

  std::vector<Token> tokens;

 private:
  void problem(int file, int line, std::string text, bool missingInclude = false) {
    if (reading_.problems.size() >= kMostProblems) return;
    reading_.problems.push_back({reading_.files[file], line, std::move(text), missingInclude});
  }

  void lexFile(std::string_view text, int file, const fs::path& dir, int depth) {
    int line = 1;
    bool lineStart = true;  // only blanks so far on this line
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\n') {
        ++line;
        lineStart = true;
        ++i;
        continue;
      }
      if (isBlank(c)) {
        ++i;
        continue;
      }
      if (c == '#' && lineStart) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        directive(text.substr(i + 1, end - i - 1), file, line, dir, depth);
        i = end;
        continue;
      }
      lineStart = false;
      if (text.substr(i, 2) == "/*") {
        std::size_t close = text.find("*/", i + 2);
        if (close == std::string_view::npos) {
          problem(file, line, "a comment opened here is not closed");
          return;
        }
        line += static_cast<int>(
            std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(close), '\n'));
        i = close + 2;
        continue;
      }
      i = token(text, i, file, line, 0);
    }
  }

  // Lexes one token (or one comment to the line's end) at `i`; returns where
  // the next one may begin. The line's end itself is left to the caller.
  std::size_t token(std::string_view text, std::size_t i, int file, int line, int expansion) {
    const char c = text[i];
    if (text.substr(i, 2) == "//") {
      std::size_t end = text.find('\n', i);
      return end == std::string_view::npos ? text.size() : end;
    }
    if (c == '{' || c == '}') {
      tokens.push_back({c == '{' ? Token::open : Token::close, std::string(1, c), 0, file, line});
      return i + 1;
    }
    if (isWordStart(c)) {
      std::size_t end = i;
      while (end < text.size() && isWordPart(text[end])) ++end;
      std::string word(text.substr(i, end - i));
      auto defined = defines_.find(word);
      if (defined == defines_.end() || defined->second.expanding) {
        tokens.push_back({Token::word, word, 0, file, line});
      } else if (expansion >= kDeepestExpansion) {
        problem(file, line, "#define " + word + " expands too deep");
      } else {
        Define& d = defined->second;
        d.expanding = true;  // a name inside its own text is left a word, as in C
        expand(d.text, file, line, expansion + 1);
        d.expanding = false;
      }
      return end;
    }
    std::size_t end = i;
    while (end < text.size() && !isBlank(text[end]) && text[end] != '\n' && text[end] != '{' && text[end] != '}') ++end;
    std::string piece(text.substr(i, end - i));
    const bool numberStart =
        isDigit(c) || c == '.' ||
        ((c == '+' || c == '-') && i + 1 < text.size() && (isDigit(text[i + 1]) || text[i + 1] == '.'));
    if (numberStart && isWholeNumber(piece)) {
      tokens.push_back({Token::number, piece, std::strtod(piece.c_str(), nullptr), file, line});
      return end;
    }
    // One such problem a line says it: the rest of a foreign line would only repeat it.
    if (std::pair(file, line) == lastBadPiece_) return end;
    lastBadPiece_ = {file, line};
    if (!numberStart) {
      // ViVid has expressions; the converter writes none, so an operator or
      // any other character is taken as a fault here.
      problem(file, line, "\"" + piece + "\" is no word, number or brace (the converter writes no expressions)");
    } else {
      std::ostringstream taken;
      taken << std::atof(piece.c_str());
      problem(file, line,
              "\"" + piece + "\" is not one whole number: ViVid would take " + taken.str() + " and lose the rest");
    }
    return end;
  }

  void expand(std::string_view text, int file, int line, int expansion) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (isBlank(text[i])) {
        ++i;
        continue;
      }
      i = token(text, i, file, line, expansion);
    }
  }

  // `text` is the line after its "#". Comments are taken out first, as the C
  // preprocessor does: a #define's text ends where a "//" begins. (Were
  // ViVid to keep the comment, the rest of every line using the name would
  // be lost.)
  void directive(std::string_view text, int file, int line, const fs::path& dir, int depth) {
    if (std::size_t comment = text.find("//"); comment != std::string_view::npos) text = text.substr(0, comment);
    std::istringstream words{std::string(text)};
    std::string name, argument;
    words >> name >> argument;
    if (name == "include") {
      if (argument.empty()) return problem(file, line, "#include without a file name");
      include(argument, file, line, dir, depth);
    } else if (name == "define") {
      if (argument.empty() || !isWordStart(argument[0])) return problem(file, line, "#define without a name");
      std::size_t at = text.find(argument, text.find("define") + 6) + argument.size();
      std::string_view rest = text.substr(at);
      while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
      defines_[argument] = {std::string(rest), false};
    } else {
      problem(file, line, "#" + name + " is no directive ViVid knows");
    }
  }

  // Beside the including file first, then in the library folders (ViVid's
  // VIVID setting). A missing file stops ViVid.
  void include(const std::string& name, int file, int line, const fs::path& dir, int depth) {
    if (depth >= kDeepestInclude) return problem(file, line, "#include " + name + " nests too deep");
    std::vector<fs::path> places = {dir / name};
    for (const fs::path& folder : library_) places.push_back(folder / name);
    for (const fs::path& place : places) {
      if (fs::is_regular_file(place)) return this->file(place, name, depth + 1);
    }
    problem(file, line, "#include " + name + ": there is no such file", true);
  }

  struct Define {
    std::string text;
    bool expanding = false;
  };

  VividReading& reading_;
  std::vector<fs::path> library_;
  std::map<std::string, Define> defines_;
  std::pair<int, int> lastBadPiece_{-1, 0};  // file and line
};

// ---- The keyword tables -------------------------------------------------

struct Table;

// A keyword and what follows it. `args`: "" nothing, "N" a number, "I" a
// whole number, "V" or "C" three numbers, "II" two whole numbers, "N|V" one
// or three numbers, "N[C]" a number and maybe three more, "W" a word (one of
// `choices` when there are any), "{" a block read with `inner` (any text
// when null: blocks whose keywords are not known well enough to judge).
struct Keyword {
  std::string_view name;
  std::string_view args;
  std::vector<std::string_view> choices = {};
  const Table* inner = nullptr;
};

struct Table {
  std::string_view block;
  std::vector<Keyword> keywords;  // in ViVid's order: abbreviations take the first match
};

// The turbulence of a bump as the later tracer of the same author had it;
// ViVid 2.0 may have known more keywords there.
const Table kTurbulence = {"turbulence",
                           {{"terms", "I"}, {"amplitude", "N"}, {"scale", "N|V"}, {"translate", "V"}, {"rotate", "V"}}};
const Table kBump = {"bump", {{"turbulence", "{", {}, &kTurbulence}, {"wave", "{"}}};

const Table kStudio = {"studio",
                       {{"from", "V"},
                        {"at", "V"},
                        {"up", "V"},
                        {"angle", "N"},
                        {"resolution", "II"},
                        {"start", "I"},
                        {"stop", "I"},
                        {"aspect", "N"},
                        {"projection", "W"},
                        {"ambient", "C"},
                        {"background", "C"},
                        {"haze", "N"},
                        {"antialias", "W", {"none", "corners", "quick", "adaptive"}},
                        {"jitter", ""},
                        {"threshold", "I"},
                        {"depth", "I"},
                        {"bunching", "I"},
                        {"no_shadows", ""},
                        {"no_exp_trans", ""},
                        {"caustics", ""},
                        {"aperture", "N"},
                        {"focal_length", "N"},
                        {"samples", "I"}}};
const Table kLight = {"light",
                      {{"type", "W", {"point", "spherical", "spot", "directional"}},
                       {"center", "V"},
                       {"position", "V"},
                       {"color", "C"},
                       {"direction", "V"},
                       {"at", "V"},
                       {"falloff", "I"},
                       {"radius", "N"},
                       {"min_angle", "N"},
                       {"max_angle", "N"},
                       {"samples", "I"},
                       {"no_shadows", ""},
                       {"no_spec", ""}}};
const Table kSurface = {"surface",
                        {{"diffuse", "C"},
                         {"ambient", "C"},
                         {"specular", "C"},
                         {"transparent", "C"},
                         {"shine", "N[C]"},
                         {"ior", "N"},
                         {"fuzz", "N"},
                         {"no_antialias", ""},
                         {"texture", "{"},
                         {"bump", "{", {}, &kBump}}};
const Table kTransform = {"transform", {{"rotate", "V"}, {"translate", "V"}, {"scale", "N|V"}}};
const Table kSphere = {"sphere", {{"center", "V"}, {"radius", "N"}}};
const Table kRing = {"ring",
                     {{"center", "V"}, {"normal", "V"}, {"radius", "N"}, {"min_radius", "N"}, {"max_radius", "N"}}};
const Table kPolygon = {"polygon", {{"points", "I"}, {"vertex", "V"}}};
const Table kPatch = {"patch", {{"vertex", "V"}, {"normal", "V"}}};
const Table kCone = {"cone", {{"base", "V"}, {"base_radius", "N"}, {"apex", "V"}, {"apex_radius", "N"}}};

const Table* const kTopLevel[] = {&kStudio, &kLight,   &kSurface, &kTransform, &kSphere,
                                  &kRing,   &kPolygon, &kPatch,   &kCone};

// ViVid's rule: the first keyword in the table's order that starts with the
// word ("res" is resolution, "diff" diffuse).
const Keyword* resolve(const Table& table, std::string_view word) {
  for (const Keyword& k : table.keywords) {
    if (k.name.starts_with(word)) return &k;
  }
  return nullptr;
}

// ---- Geometry -----------------------------------------------------------

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool isZero(const Vec3& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// An affine map: p -> m p + t.
struct Affine {
  std::array<Vec3, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vec3 t{0, 0, 0};

  Vec3 apply(const Vec3& p) const {
    Vec3 r;
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + t[i];
    return r;
  }
  // `after` applied to what this gives.
  Affine then(const Affine& after) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = after.m[i][0] * m[0][j] + after.m[i][1] * m[1][j] + after.m[i][2] * m[2][j];
    }
    r.t = after.apply(t);
    return r;
  }
};

// Rotation about x, then y, then z, in degrees, right-handed. (Only where
// the objects end up depends on it, never a problem.)
Affine rotation(const Vec3& degrees) {
  Affine r;
  for (int axis = 0; axis < 3; ++axis) {
    const double a = degrees[axis] * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    Affine one;
    one.m[u][u] = c;
    one.m[u][v] = -s;
    one.m[v][u] = s;
    one.m[v][v] = c;
    r = r.then(one);
  }
  return r;
}

// ---- The parser ---------------------------------------------------------

struct Entry {
  std::string_view keyword;
  std::vector<double> numbers;
  std::string word;
  int file = 0, line = 0;

  Vec3 vec() const { return {numbers[0], numbers[1], numbers[2]}; }
};

class Parser {
 public:
  // The stream ends with an end token at the place of the last one.
  Parser(VividReading& reading, std::vector<Token> tokens) : reading_(reading), tokens_(std::move(tokens)) {
    Token end;
    if (!tokens_.empty()) {
      end.file = tokens_.back().file;
      end.line = tokens_.back().line;
    }
    tokens_.push_back(end);
  }

  void scene() {
    while (peek().kind != Token::end) topLevel();
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  Token next() {
    Token t = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;
    return t;
  }

  void problem(int file, int line, std::string text) {
    if (reading_.problems.size() >= kMostProblems) return;
    reading_.problems.push_back({reading_.files[file], line, std::move(text)});
  }
  void problem(const Token& t, std::string text) { problem(t.file, t.line, std::move(text)); }
  void problem(const Entry& e, std::string text) { problem(e.file, e.line, std::move(text)); }

  // Passes over the rest of a block whose "{" has been read.
  void skipBlock() {
    for (int depth = 1; depth > 0;) {
      Token t = next();
      if (t.kind == Token::end) return;
      if (t.kind == Token::open) ++depth;
      if (t.kind == Token::close) --depth;
    }
  }

  void topLevel() {
    Token t = next();
    if (t.kind == Token::close) return problem(t, "a \"}\" with no block to close");
    if (t.kind != Token::word) {
      problem(t, describe(t) + " where a block's keyword was expected");
      if (t.kind == Token::open) skipBlock();
      return;
    }
    if (t.text == "transform_pop") {
      if (transforms_.empty()) return problem(t, "transform_pop with no transform to pop");
      transforms_.pop_back();
      return;
    }
    const Table* table = nullptr;
    for (const Table* candidate : kTopLevel) {
      if (candidate->block.starts_with(t.text)) {
        table = candidate;
        break;
      }
    }
    if (table == nullptr) {
      problem(t, describe(t) + " is no keyword ViVid knows at the top level");
      if (peek().kind == Token::open) {
        next();
        skipBlock();
      }
      return;
    }
    if (peek().kind != Token::open) return problem(t, std::string(table->block) + " without its \"{\"");
    next();
    std::optional<std::vector<Entry>> entries = block(*table, t);
    if (entries) check(*table, t, *entries);
  }

  // The keywords of a block whose "{" has been read, up to its "}"; nothing
  // when it has a problem (reported, and the rest of the block passed over).
  std::optional<std::vector<Entry>> block(const Table& table, const Token& opener) {
    std::vector<Entry> entries;
    for (;;) {
      Token t = next();
      if (t.kind == Token::end) {
        problem(opener, "the " + std::string(table.block) + " block begun here is not closed");
        return std::nullopt;
      }
      if (t.kind == Token::close) return entries;
      const Keyword* k = t.kind == Token::word ? resolve(table, t.text) : nullptr;
      if (k == nullptr) {
        problem(t, describe(t) + " is no keyword of " + std::string(table.block));
        if (t.kind == Token::open) skipBlock();  // the block it opens, then the rest
        skipBlock();
        return std::nullopt;
      }
      Entry e{k->name, {}, {}, t.file, t.line};
      if (!arguments(*k, e)) {
        skipBlock();
        return std::nullopt;
      }
      entries.push_back(std::move(e));
    }
  }

  bool numbers(const Entry& e, int count, bool whole, std::vector<double>& into) {
    for (int i = 0; i < count; ++i) {
      const Token& t = peek();
      if (t.kind != Token::number) {
        problem(t, std::string(e.keyword) + " wants " + std::to_string(count) + (whole ? " whole" : "") +
                       (count == 1 ? " number" : " numbers") + ", found " + describe(t));
        return false;
      }
      if (whole && t.value != std::floor(t.value)) {
        problem(t, std::string(e.keyword) + " wants a whole number, found " + describe(t));
        return false;
      }
      into.push_back(t.value);
      next();
    }
    return true;
  }

  bool arguments(const Keyword& k, Entry& e) {
    const std::string_view a = k.args;
    if (a.empty()) return true;
    if (a == "N") return numbers(e, 1, false, e.numbers);
    if (a == "I") return numbers(e, 1, true, e.numbers);
    if (a == "II") return numbers(e, 2, true, e.numbers);
    if (a == "V" || a == "C") return numbers(e, 3, false, e.numbers);
    if (a == "N|V")
      return numbers(e, 1, false, e.numbers) && (peek().kind != Token::number || numbers(e, 2, false, e.numbers));
    if (a == "N[C]")
      return numbers(e, 1, false, e.numbers) && (peek().kind != Token::number || numbers(e, 3, false, e.numbers));
    if (a == "W") {
      const Token& t = peek();
      if (t.kind != Token::word) {
        problem(t, std::string(k.name) + " wants a word, found " + describe(t));
        return false;
      }
      if (!k.choices.empty() && std::find(k.choices.begin(), k.choices.end(), t.text) == k.choices.end()) {
        problem(t, describe(t) + " is not a " + std::string(k.name) + " ViVid knows");
        return false;
      }
      e.word = next().text;
      return true;
    }
    // A block inside the block.
    Token opener = next();
    if (opener.kind != Token::open) {
      problem(opener, std::string(k.name) + " wants a block, found " + describe(opener));
      return false;
    }
    if (k.inner == nullptr) {
      skipBlock();
      return true;
    }
    // The outer block goes on after a problem inside: the inner one has
    // passed over its own rest.
    block(*k.inner, opener);
    return true;
  }

  static const Entry* find(const std::vector<Entry>& entries, std::string_view keyword) {
    const Entry* found = nullptr;
    for (const Entry& e : entries) {
      if (e.keyword == keyword) found = &e;  // the last one counts
    }
    return found;
  }

  Vec3 placed(const Vec3& p) const { return transforms_.empty() ? p : transforms_.back().apply(p); }

  void check(const Table& table, const Token& opener, const std::vector<Entry>& entries) {
    const std::string_view b = table.block;
    auto need = [&](std::string_view keyword) {
      const Entry* e = find(entries, keyword);
      if (e == nullptr) problem(opener, std::string(b) + " without " + std::string(keyword));
      return e;
    };
    if (b == "studio") return studio(opener, entries);
    if (b == "light") return light(opener, entries);
    if (b == "transform") return transform(entries);
    if (b == "polygon") return polygon(opener, entries);
    if (b == "patch") return patch(opener, entries);
    if (b == "cone") {
      const Entry *base = need("base"), *apex = need("apex"), *r1 = need("base_radius"), *r2 = need("apex_radius");
      if (!base || !apex || !r1 || !r2) return;
      if (base->vec() == apex->vec()) problem(opener, "a cone of length zero (base and apex are one point)");
      if (r1->numbers[0] < 0 || r2->numbers[0] < 0) problem(opener, "a cone with a negative radius");
      if (r1->numbers[0] == 0 && r2->numbers[0] == 0) problem(opener, "a cone whose radii are both zero");
      reading_.points.push_back(placed(base->vec()));
      reading_.points.push_back(placed(apex->vec()));
      return;
    }
    if (b == "ring") {
      const Entry *centre = need("center"), *normal = need("normal");
      if (!find(entries, "radius") && !find(entries, "max_radius")) problem(opener, "ring without radius");
      if (normal && isZero(normal->vec())) problem(*normal, "a ring normal of length zero");
      if (centre) reading_.points.push_back(placed(centre->vec()));
      return;
    }
    if (b == "sphere") {
      const Entry* centre = need("center");
      need("radius");
      if (centre) reading_.points.push_back(placed(centre->vec()));
    }
  }

  void studio(const Token& opener, const std::vector<Entry>& entries) {
    if (++reading_.studios == 2) problem(opener, "a second studio (a scene has one)");
    const Entry *from = find(entries, "from"), *at = find(entries, "at"), *up = find(entries, "up");
    const Entry *angle = find(entries, "angle"), *aspect = find(entries, "aspect");
    if (from) reading_.from = from->vec();
    if (at) reading_.at = at->vec();
    if (up) reading_.up = up->vec();
    if (aspect) reading_.aspect = aspect->numbers[0];
    if (angle) {
      reading_.angle = angle->numbers[0];
      // The tracer takes the tangent of half the angle.
      if (!(reading_.angle > 0 && reading_.angle < 180)) problem(*angle, "a view angle not between 0 and 180");
    }
    if (from && at && from->vec() == at->vec()) problem(*at, "the camera looks at the point it stands on");
    if (from && at && up && from->vec() != at->vec() && isZero(cross(up->vec(), minus(at->vec(), from->vec()))))
      problem(*up, "the up direction lies along the view");
  }

  void light(const Token& opener, const std::vector<Entry>& entries) {
    const Entry* type = find(entries, "type");
    const std::string kind = type ? type->word : "point";
    if (kind == "directional") {
      if (!find(entries, "direction")) problem(opener, "a directional light without a direction");
    } else if (!find(entries, "position") && !find(entries, "center")) {
      problem(opener, "a " + kind + " light without a position");
    }
  }

  void transform(const std::vector<Entry>& entries) {
    Affine block;
    for (const Entry& e : entries) {
      Affine step;
      if (e.keyword == "rotate") {
        step = rotation(e.vec());
      } else if (e.keyword == "translate") {
        step.t = e.vec();
      } else {
        Vec3 s = e.numbers.size() == 1 ? Vec3{e.numbers[0], e.numbers[0], e.numbers[0]} : e.vec();
        if (s[0] == 0 || s[1] == 0 || s[2] == 0) problem(e, "a scale of zero");
        for (int i = 0; i < 3; ++i) step.m[i][i] = s[i];
      }
      block = block.then(step);
    }
    // A new transform works after those in force.
    transforms_.push_back(transforms_.empty() ? block : transforms_.back().then(block));
  }

  void polygon(const Token& opener, const std::vector<Entry>& entries) {
    if (entries.empty() || entries[0].keyword != "points")
      return problem(opener, "a polygon that does not begin with points");
    const double points = entries[0].numbers[0];
    std::vector<Vec3> corners;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (entries[i].keyword != "vertex") return problem(entries[i], "points given twice in one polygon");
      corners.push_back(entries[i].vec());
    }
    if (points < 3) return problem(entries[0], "a polygon of fewer than three points");
    if (static_cast<double>(corners.size()) != points)
      return problem(opener, "a polygon of " + std::to_string(static_cast<long>(points)) + " points with " +
                                 std::to_string(corners.size()) + " vertices");
    bool flat = true;
    for (std::size_t i = 2; i < corners.size() && flat; ++i)
      flat = isZero(cross(minus(corners[1], corners[0]), minus(corners[i], corners[0])));
    if (flat) problem(opener, "a polygon whose vertices all lie on one line");
    for (const Vec3& c : corners) reading_.points.push_back(placed(c));
  }

  void patch(const Token& opener, const std::vector<Entry>& entries) {
    bool paired = entries.size() == 6;
    for (std::size_t i = 0; paired && i < entries.size(); ++i)
      paired = entries[i].keyword == (i % 2 == 0 ? "vertex" : "normal");
    if (!paired) return problem(opener, "a patch that is not three vertices each with its normal");
    for (std::size_t i = 1; i < 6; i += 2) {
      if (isZero(entries[i].vec())) problem(entries[i], "a patch normal of length zero");
    }
    const Vec3 a = entries[0].vec(), b = entries[2].vec(), c = entries[4].vec();
    if (isZero(cross(minus(b, a), minus(c, a)))) problem(opener, "a patch of area zero");
    for (const Vec3& p : {a, b, c}) reading_.points.push_back(placed(p));
  }

  VividReading& reading_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  std::vector<Affine> transforms_;
};

}  // namespace

std::string VividReading::problemText() const {
  std::string text;
  for (const VividProblem& p : problems) text += p.file + ":" + std::to_string(p.line) + ": " + p.problem + "\n";
  return text;
}

bool VividReading::onlyMissingIncludes() const {
  return !problems.empty() &&
         std::all_of(problems.begin(), problems.end(), [](const VividProblem& p) { return p.missingInclude; });
}

fs::path vividLibrary() { return fs::path(MORWENTH_SOURCE_DIR) / "tests" / "support"; }

VividReading readVividScene(const fs::path& scene, const std::vector<fs::path>& library) {
  VividReading reading;
  Lexer lexer(reading, library);
  lexer.file(scene, scene.filename().string(), 0);
  Parser(reading, std::move(lexer.tokens)).scene();
  // The preprocessor's problems were found first: put all in reading order.
  auto order = [&](const VividProblem& p) {
    auto file = std::find(reading.files.begin(), reading.files.end(), p.file) - reading.files.begin();
    return std::pair(file, p.line);
  };
  std::stable_sort(reading.problems.begin(), reading.problems.end(),
                   [&](const VividProblem& a, const VividProblem& b) { return order(a) < order(b); });
  return reading;
}

std::vector<fs::path> vividScenesIn(const fs::path& dir) {
  std::vector<fs::path> scenes;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".v") scenes.push_back(entry.path());
  }
  std::sort(scenes.begin(), scenes.end());
  return scenes;
}

std::string vividProblemsIn(const fs::path& dir) {
  std::string text;
  for (const fs::path& scene : vividScenesIn(dir)) text += readVividScene(scene).problemText();
  return text;
}

}  // namespace morwenth::testkit
