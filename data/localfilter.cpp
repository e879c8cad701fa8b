/*
 * Compiles a filter expression into a tree of Nodes once and then evaluates that tree for one row
 * at a time. Parser reads the text token by token and descends by precedence, OR loosest, then
 * AND, then NOT, then a single comparison. Field names are turned into column numbers through the
 * Resolver while parsing, so evaluate() needs only a Getter that delivers a cell by column.
 * Malformed text and unknown fields end the parse with a DbError. NULL follows rules of its own
 * here, set in unordered() and evaluate(), and not SQL's three-valued logic.
 */
#include "data/localfilter.h"

#include "data/dberror.h"

#include <QDateTime>
#include <QRegularExpression>
#include <vector>

// kind decides which members count: And and Or use a and b, Not only a, IsNull the left operand
// and negate, Compare both operands and op. An operand's constant is read only when its column is
// -1.
struct LocalFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike };
    Kind kind = Compare;
    Op op = Eq;
    bool negate = false; // IS NOT NULL
    std::unique_ptr<Node> a, b;
    // Operands of a comparison: a field (col >= 0) or a constant.
    int leftCol = -1, rightCol = -1;
    QVariant leftConst, rightConst;
    QRegularExpression likeRe; // compiled when the right side is a constant
};

namespace {

// text holds the content without its marks: a string without quotes and with doubled quotes
// reduced, a bracketed name without brackets.
struct Token {
    enum Type { End, Ident, String, Number, Op, LParen, RParen } type = End;
    QString text;
};

// m_tok is the one token of lookahead. Each parse method expects it on the first token of its part
// and leaves it on the first token behind that part, so a method that consumes a token must call
// advance() afterwards.
class Parser {
public:
    Parser(const QString &text, const LocalFilter::Resolver &r) : m_s(text), m_resolve(r) { advance(); }

    std::unique_ptr<LocalFilter::Node> parseAll()
    {
        auto n = parseOr();
        // Catches leftovers: in "a = 1 b = 2" the first comparison parses, and the second name is
        // still waiting here.
        if (m_tok.type != Token::End)
            fail();
        return n;
    }

private:
    using Node = LocalFilter::Node;

    [[noreturn]] void fail() const { throw DbError(QStringLiteral("Ungültiger Filterausdruck: %1").arg(shown())); }

    // The expression for a message: a very long one is cut.
    QString shown() const
    {
        constexpr qsizetype kMax = 200;
        return m_s.size() <= kMax ? m_s : m_s.left(kMax) + QStringLiteral("…");
    }

    // Brackets and NOTs are parsed by recursion: their depth is bounded, so
    // a malformed text cannot exhaust the stack.
    static constexpr int kMaxDepth = 200;
    struct Deeper {
        explicit Deeper(Parser &p) : m_p(p)
        {
            // A plain comparison takes one level itself, so 199 brackets around it pass and 200
            // throw. When this throws, the destructor does not run and the count stays raised,
            // which no longer matters because the exception ends the parse.
            if (++m_p.m_depth > kMaxDepth)
                throw DbError(QStringLiteral("Filterausdruck zu tief verschachtelt: %1").arg(m_p.shown()));
        }
        ~Deeper() { --m_p.m_depth; }
        Parser &m_p;
    };

    void advance()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        // A fresh token has the type End, which is what remains when only white space is left.
        m_tok = Token();
        if (m_i >= m_s.size())
            return;
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('\'')) {
            QString v;
            ++m_i;
            while (true) {
                if (m_i >= m_s.size())
                    fail();
                const QChar d = m_s.at(m_i++);
                if (d == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the string: 'O''Neil' gives
                    // O'Neil. A single one ends it.
                    if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        ++m_i;
                        continue;
                    }
                    break;
                }
                v += d;
            }
            m_tok = {Token::String, v};
            return;
        }
        if (c == QLatin1Char('(')) {
            ++m_i;
            m_tok = {Token::LParen, QStringLiteral("(")};
            return;
        }
        if (c == QLatin1Char(')')) {
            ++m_i;
            m_tok = {Token::RParen, QStringLiteral(")")};
            return;
        }
        if (c == QLatin1Char('[')) {
            // The first closing bracket ends the name, so [Order No] may hold spaces but a name
            // cannot contain "]".
            const qsizetype close = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (close < 0)
                fail();
            m_tok = {Token::Ident, m_s.mid(m_i + 1, close - m_i - 1)};
            m_i = close + 1;
            return;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            QString op(c);
            ++m_i;
            // A second "=" is taken after any of the four characters, ">" only after "<". This
            // also lets "==" through as one token, which parseComparison() then rejects.
            if (m_i < m_s.size() &&
                (m_s.at(m_i) == QLatin1Char('=') || (c == QLatin1Char('<') && m_s.at(m_i) == QLatin1Char('>')))) {
                op += m_s.at(m_i);
                ++m_i;
            }
            if (op == QLatin1String("!"))
                fail();
            m_tok = {Token::Op, op};
            return;
        }
        // A sign or a leading point belongs to a number only with a digit directly behind it: -5
        // and .5 are read, "- 5" and "-.5" fail.
        if (c.isDigit() ||
            ((c == QLatin1Char('-') || c == QLatin1Char('.')) && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit())) {
            qsizetype j = m_i + 1;
            // Points are not counted here; "1.2.3" becomes one token and fails at the conversion
            // in parseOperand().
            while (j < m_s.size() && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char('.')))
                ++j;
            m_tok = {Token::Number, m_s.mid(m_i, j - m_i)};
            m_i = j;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_i + 1;
            // Points are part of a name, so a qualified name such as t.f reaches the resolver in
            // one piece.
            while (j < m_s.size() &&
                   (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_') || m_s.at(j) == QLatin1Char('.')))
                ++j;
            m_tok = {Token::Ident, m_s.mid(m_i, j - m_i)};
            m_i = j;
            return;
        }
        fail();
    }

    bool isKeyword(const char *kw) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    // Builds a left-leaning tree. Since parseAnd() collects its whole chain first, "a = 1 or b = 2
    // and c = 3" becomes Or(a = 1, And(b = 2, c = 3)).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("or")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->a = std::move(left);
            n->b = parseAnd();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("and")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->a = std::move(left);
            n->b = parseNot();
            left = std::move(n);
        }
        return left;
    }

    // NOT takes only the next condition: "not a = 1 and b = 2" is And(Not(a = 1), b = 2).
    std::unique_ptr<Node> parseNot()
    {
        // Counted here because every nested bracket and every NOT comes back through this method.
        // The level is released on return, so conditions standing side by side do not add up.
        const Deeper deeper(*this);
        if (isKeyword("not")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->a = parseNot();
            return n;
        }
        // A bracket always groups conditions, never an operand: "(a) = 1" fails, because a
        // comparison is expected inside.
        if (m_tok.type == Token::LParen) {
            advance();
            auto n = parseOr();
            if (m_tok.type != Token::RParen)
                fail();
            advance();
            return n;
        }
        return parseComparison();
    }

    // An operand: a field (returns its column) or a constant.
    void parseOperand(int &col, QVariant &constant)
    {
        col = -1;
        constant = QVariant();
        if (m_tok.type == Token::String) {
            constant = m_tok.text;
        } else if (m_tok.type == Token::Number) {
            bool ok = false;
            // Without a point the constant stays a 64-bit integer, so compareValues() can compare
            // it exactly. A number too large for that fails the conversion and is refused.
            if (m_tok.text.contains(QLatin1Char('.')))
                constant = m_tok.text.toDouble(&ok);
            else
                constant = m_tok.text.toLongLong(&ok);
            if (!ok)
                fail();
        } else if (m_tok.type == Token::Ident && !isKeyword("null")) {
            col = m_resolve(m_tok.text);
            if (col < 0)
                throw DbError(QStringLiteral("Feld \"%1\" im Filterausdruck nicht gefunden").arg(m_tok.text));
        } else if (isKeyword("null")) {
            constant = QVariant();
        } else {
            fail();
        }
        advance();
    }

    // An operand alone is no condition: a bare field name without an operator fails, even for a
    // Boolean field.
    std::unique_ptr<Node> parseComparison()
    {
        auto n = std::make_unique<Node>();
        parseOperand(n->leftCol, n->leftConst);
        if (isKeyword("is")) {
            advance();
            n->kind = Node::IsNull;
            if (isKeyword("not")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail();
            advance();
            return n;
        }
        n->kind = Node::Compare;
        if (isKeyword("not")) {
            advance();
            if (!isKeyword("like"))
                fail();
            n->op = Node::NotLike;
            advance();
        } else if (isKeyword("like")) {
            n->op = Node::Like;
            advance();
        } else if (m_tok.type == Token::Op) {
            // A reference into m_tok, so advance() may only follow once the operator has been
            // compared.
            const QString &o = m_tok.text;
            if (o == QLatin1String("="))
                n->op = Node::Eq;
            else if (o == QLatin1String("<>") || o == QLatin1String("!="))
                n->op = Node::Ne;
            else if (o == QLatin1String("<"))
                n->op = Node::Lt;
            else if (o == QLatin1String(">"))
                n->op = Node::Gt;
            else if (o == QLatin1String("<="))
                n->op = Node::Le;
            else if (o == QLatin1String(">="))
                n->op = Node::Ge;
            else
                fail();
            advance();
        } else {
            fail();
        }
        parseOperand(n->rightCol, n->rightConst);
        // A constant pattern is compiled once here instead of for every row. LIKE NULL becomes the
        // empty pattern, which matches only empty or NULL cells.
        if ((n->op == Node::Like || n->op == Node::NotLike) && n->rightCol < 0)
            n->likeRe = likePattern(n->rightConst.toString());
        return n;
    }

public:
    // Translates a LIKE pattern into an expression that must cover the whole text: "M_ier%"
    // becomes \AM.ier.*\z and matches "maier gmbh". Other characters are escaped, so a point or
    // bracket stands for itself, and the wildcards also match line breaks. Public because
    // evaluate() needs it for patterns that come from a field.
    static QRegularExpression likePattern(const QString &pattern)
    {
        QString re;
        re.reserve(pattern.size() * 2 + 4);
        re += QLatin1String("\\A");
        for (const QChar ch : pattern) {
            if (ch == QLatin1Char('%'))
                re += QLatin1String(".*");
            else if (ch == QLatin1Char('_'))
                re += QLatin1Char('.');
            else
                re += QRegularExpression::escape(QString(ch));
        }
        re += QLatin1String("\\z");
        return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
    }

private:
    QString m_s;
    qsizetype m_i = 0;
    int m_depth = 0;
    Token m_tok;
    // Only a reference: the resolver has to outlive the parser.
    const LocalFilter::Resolver &m_resolve;
};

bool isNumber(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: out = v.toDouble(); return true;
    default: break;
    }
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

QString asText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    // Year first and with fixed widths, so that comparing as text against a string constant in the
    // same form gives the order in time.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

// A whole number, from an integer value or a text holding one.
bool isInteger(const QVariant &v, qint64 &out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool: out = v.toLongLong(); return true;
    case QMetaType::QString: out = v.toString().trimmed().toLongLong(&ok); return ok;
    default: return false;
    }
}

// Tries the strictest reading first: two date-times, two whole numbers, two numbers, and only then
// text. The text "10" is therefore greater than 9, and the texts "010" and "10" are equal.
int compareValues(const QVariant &l, const QVariant &r)
{
    if (l.typeId() == QMetaType::QDateTime && r.typeId() == QMetaType::QDateTime) {
        const QDateTime a = l.toDateTime(), b = r.toDateTime();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    double a = 0, b = 0;
    const bool lNull = l.isNull() || !l.isValid(), rNull = r.isNull() || !r.isValid();
    // whole numbers exactly: beyond 2^53 a double no longer tells them apart
    qint64 x = 0, y = 0;
    // 9007199254740993 and 9007199254740992 would be equal as doubles. The NULL checks are needed
    // because a NULL that carries a number type converts to 0 and would equal the text "0".
    if (!lNull && !rNull && isInteger(l, x) && isInteger(r, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (!lNull && !rNull && isNumber(l, a) && isNumber(r, b))
        return a < b ? -1 : (a > b ? 1 : 0);
    // This comparison respects case, unlike LIKE: 'Berlin' = 'berlin' is false, 'Berlin' LIKE
    // 'berlin' true.
    return asText(l).compare(asText(r));
}

// NULL is the empty text; against a number or a date it has no order and
// equals nothing.
bool unordered(const QVariant &l, const QVariant &r)
{
    auto isNull = [](const QVariant &v) { return v.isNull() || !v.isValid(); };
    auto nonText = [](const QVariant &v) { return !v.isNull() && v.isValid() && v.typeId() != QMetaType::QString; };
    // Two NULLs, or NULL and a text, are not caught here and go on to compareValues(), where NULL
    // = NULL and NULL = '' are true.
    return (isNull(l) && nonText(r)) || (isNull(r) && nonText(l));
}

// Every node yields plain true or false, so Not simply inverts: for a NULL field f, "f > 5" is
// false and "not f > 5" is true. And and Or skip the right side, and its cell reads, once the left
// side decides.
bool evaluate(const LocalFilter::Node &n, const LocalFilter::Getter &get)
{
    using Node = LocalFilter::Node;
    switch (n.kind) {
    case Node::And: return evaluate(*n.a, get) && evaluate(*n.b, get);
    case Node::Or: return evaluate(*n.a, get) || evaluate(*n.b, get);
    case Node::Not: return !evaluate(*n.a, get);
    case Node::IsNull: {
        const QVariant v = n.leftCol >= 0 ? get(n.leftCol) : n.leftConst;
        // The inequality flips the result when negate is set: a NULL cell under IS NOT NULL gives
        // true != true, hence false.
        return (v.isNull() || !v.isValid()) != n.negate;
    }
    case Node::Compare: {
        const QVariant l = n.leftCol >= 0 ? get(n.leftCol) : n.leftConst;
        const QVariant r = n.rightCol >= 0 ? get(n.rightCol) : n.rightConst;
        // Handled before the unordered() test, so a NULL cell is matched as empty text and
        // satisfies LIKE '%'.
        if (n.op == Node::Like || n.op == Node::NotLike) {
            const QRegularExpression re = n.rightCol >= 0 ? Parser::likePattern(asText(r)) : n.likeRe;
            const bool m = re.match(asText(l)).hasMatch();
            return n.op == Node::Like ? m : !m;
        }
        // With NULL against a number or date only <> holds: NULL <> 0 is true, while NULL = 0 and
        // NULL < 5 are false.
        if (unordered(l, r))
            return n.op == Node::Ne;
        const int c = compareValues(l, r);
        switch (n.op) {
        case Node::Eq: return c == 0;
        case Node::Ne: return c != 0;
        case Node::Lt: return c < 0;
        case Node::Gt: return c > 0;
        case Node::Le: return c <= 0;
        case Node::Ge: return c >= 0;
        default: return false;
        }
    }
    }
    return false;
}

} // namespace

// Defaulted here because Node is a complete type only in this file, and destroying the tree
// requires that.
LocalFilter::LocalFilter() = default;
LocalFilter::~LocalFilter() = default;
LocalFilter::LocalFilter(LocalFilter &&) noexcept = default;
LocalFilter &LocalFilter::operator=(LocalFilter &&) noexcept = default;

// The result keeps column numbers, not names or the resolver, so it has to be parsed again when
// the columns change their positions. Blank text leaves the root empty, which accepts() takes as
// no restriction.
LocalFilter LocalFilter::parse(const QString &text, const Resolver &resolve)
{
    LocalFilter f;
    if (text.trimmed().isEmpty())
        return f;
    Parser p(text, resolve);
    f.m_root = p.parseAll();
    return f;
}

bool LocalFilter::accepts(const Getter &get) const { return !m_root || evaluate(*m_root, get); }
