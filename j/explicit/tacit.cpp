// 13 : — translating a one-sentence body in x and y into a tacit verb:
// the sentence is parsed into applications of verbs to x, y and constants,
// then each application becomes a verb: y is ], x is [, f applied to an
// argument expression is a capped fork, a dyad a fork.
#include "j/explicit/tacit.h"

#include <memory>
#include <optional>

#include "j/parse/parser.h"
#include "j/parse/trains.h"
#include "j/parse/words.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace j {

namespace {

// An expression of the sentence: a constant, x, y, or a verb applied.
struct Node;
using NodeP = std::shared_ptr<const Node>;
struct Node {
    enum class Kind { Constant, X, Y, Monad, Dyad } kind;
    Noun constant;
    Value verb;
    NodeP left, right;   // Dyad: left and right; Monad: right
};

// A word of the sentence once parentheses are done: an expression, or a
// verb, adverb or conjunction with no argument in it.
struct Item {
    NodeP node;
    Value value;
};

// Thrown (and caught below) when the body has no tacit translation.
struct NoTranslation {};

bool isArgument(const Token& t) { return t.tag == Token::Tag::Name && (t.text == "x" || t.text == "y"); }

// Words the translation refuses: other names, assignment, control words,
// and verbs that reach the session (their effects must stay at run time).
void checkWords(std::span<const Token> tokens)
{
    for (const Token& t : tokens) {
        switch (t.tag) {
        case Token::Tag::Name:
            if (!isArgument(t)) throw NoTranslation();
            break;
        case Token::Tag::Value: {
            Prim p = primitiveId(t.value);
            if (p == Prim::Do || p == Prim::Foreign || p == Prim::Self || p == Prim::Define) throw NoTranslation();
            break;
        }
        case Token::Tag::LParen:
        case Token::Tag::RParen: break;
        default: throw NoTranslation();
        }
    }
}

NodeP constantNode(const Noun& n) { return std::make_shared<const Node>(Node{Node::Kind::Constant, n, {}, {}, {}}); }

Item itemOf(const Value& v)
{
    if (v.isNoun()) return Item{constantNode(v.noun()), {}};
    return Item{nullptr, v};
}

bool isConcrete(const Item& i) { return !i.node || i.node->kind == Node::Kind::Constant; }

Value concreteValue(const Item& i) { return i.node ? Value(i.node->constant) : i.value; }

Item parseWords(std::span<const Token> tokens);

// Adverbs and conjunctions take their operands first, from the left.
std::vector<Item> applyModifiers(std::vector<Item> items)
{
    std::vector<Item> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (it.node || !it.value.isModifier()) {
            out.push_back(std::move(it));
            continue;
        }
        const Modifier& m = *it.value.modifier();
        if (out.empty() || !isConcrete(out.back())) throw NoTranslation();
        Value u = concreteValue(out.back());
        Value v;
        if (m.conjunction) {
            if (i + 1 >= items.size() || !isConcrete(items[i + 1]) || (!items[i + 1].node && items[i + 1].value.isModifier()))
                throw NoTranslation();
            v = concreteValue(items[++i]);
        }
        out.back() = itemOf(m.apply(m, u, v));
    }
    return out;
}

// Verbs apply from the right: N V N is a dyad, V N a monad.
NodeP applyVerbs(const std::vector<Item>& items)
{
    if (items.empty() || !items.back().node) throw NoTranslation();
    NodeP acc = items.back().node;
    for (std::size_t k = items.size() - 1; k-- > 0;) {
        const Item& f = items[k];
        if (f.node || !f.value.isVerb()) throw NoTranslation();
        if (k > 0 && items[k - 1].node) {
            acc = std::make_shared<const Node>(Node{Node::Kind::Dyad, {}, f.value, items[k - 1].node, acc});
            --k;
        } else {
            acc = std::make_shared<const Node>(Node{Node::Kind::Monad, {}, f.value, nullptr, acc});
        }
    }
    return acc;
}

bool mentionsArgument(std::span<const Token> tokens)
{
    for (const Token& t : tokens)
        if (isArgument(t)) return true;
    return false;
}

Item parseWords(std::span<const Token> tokens)
{
    Session::current().checkStack();   // parentheses nest by recursion here
    if (tokens.empty()) throw NoTranslation();
    // A phrase without x or y is a constant: run it now.
    if (!mentionsArgument(tokens)) {
        Value v = execute(tokens).value;
        if (!v) throw NoTranslation();
        return itemOf(v);
    }
    std::vector<Item> items;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.tag == Token::Tag::LParen) {
            int depth = 1;
            std::size_t j = i + 1;
            for (; j < tokens.size(); ++j) {
                if (tokens[j].tag == Token::Tag::LParen) ++depth;
                if (tokens[j].tag == Token::Tag::RParen && --depth == 0) break;
            }
            if (j >= tokens.size()) throw NoTranslation();
            items.push_back(parseWords(tokens.subspan(i + 1, j - i - 1)));
            i = j;
        } else if (t.tag == Token::Tag::RParen) {
            throw NoTranslation();
        } else if (isArgument(t)) {
            Node::Kind k = t.text == "x" ? Node::Kind::X : Node::Kind::Y;
            items.push_back(Item{std::make_shared<const Node>(Node{k, {}, {}, {}, {}}), {}});
        } else {
            items.push_back(itemOf(t.value));
        }
    }
    return Item{applyVerbs(applyModifiers(std::move(items))), {}};
}

Value fork(const Value& f, const Value& g, const Value& h) { return makeFork(f, g, h); }

Value commuted(const Value& f)
{
    const Modifier& tilde = *primitive(Prim::Reflex).modifier();
    return tilde.apply(tilde, f, Value());
}

// The tacit form of an expression: a verb, or a constant (Noun) when the
// expression does not depend on the arguments.
struct Tacit {
    Value verb;
    Noun constant;
};

Tacit translate(const NodeP& n, bool dyadic)
{
    switch (n->kind) {
    case Node::Kind::Constant: return Tacit{{}, n->constant};
    case Node::Kind::X: return Tacit{primitive(Prim::Left), {}};
    case Node::Kind::Y: return Tacit{primitive(Prim::Right), {}};
    case Node::Kind::Monad: {
        Tacit y = translate(n->right, dyadic);
        if (y.constant) return Tacit{{}, applyMonad(*n->verb.verb(), y.constant)};
        if (!dyadic && isPrimitive(y.verb, Prim::Right)) return Tacit{n->verb, {}};
        return Tacit{fork(primitive(Prim::Cap), n->verb, y.verb), {}};
    }
    case Node::Kind::Dyad: {
        Tacit x = translate(n->left, dyadic);
        Tacit y = translate(n->right, dyadic);
        const Value& f = n->verb;
        if (x.constant && y.constant) return Tacit{{}, applyDyad(*f.verb(), x.constant, y.constant)};
        if (x.constant) return Tacit{fork(Value(x.constant), f, y.verb), {}};
        if (y.constant) return Tacit{fork(Value(y.constant), commuted(f), x.verb), {}};
        bool xl = isPrimitive(x.verb, Prim::Left), yr = isPrimitive(y.verb, Prim::Right);
        bool xr = isPrimitive(x.verb, Prim::Right), yl = isPrimitive(y.verb, Prim::Left);
        if (dyadic && xl && yr) return Tacit{f, {}};
        if (dyadic && xr && yl) return Tacit{commuted(f), {}};
        if (!dyadic && xr && yr) return Tacit{commuted(f), {}};
        return Tacit{fork(x.verb, f, y.verb), {}};
    }
    }
    throw NoTranslation();
}

}  // namespace

Value tacitFromExplicit(const std::vector<std::string>& lines)
{
    std::vector<std::string> body;
    for (const std::string& l : lines)
        if (l.find_first_not_of(" \t") != std::string::npos) body.push_back(l);
    if (body.size() != 1) return Value();
    try {
        std::vector<Token> tokens = tokenize(body[0]);
        checkWords(tokens);
        bool dyadic = false;
        for (const Token& t : tokens) dyadic = dyadic || (isArgument(t) && t.text == "x");
        if (!mentionsArgument(tokens)) return Value();
        Item whole = parseWords(tokens);
        Tacit t = translate(whole.node, dyadic);
        return t.verb;
    } catch (const NoTranslation&) {
        return Value();
    } catch (const JError&) {
        // A phrase that fails now (a word that gives nonce error, say) keeps the
        // explicit definition, which reports it when it runs.
        return Value();
    }
}

}  // namespace j
