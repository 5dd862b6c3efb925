// Exact polynomials for p.: rational roots where J gives them — the linear
// case with exact coefficients, and higher degrees with real coefficients
// when, with the zero roots taken out, the polynomial is monic (or a
// constant) and every root is rational; x p. y and p. of boxed forms in
// exact arithmetic when the numbers are exact.
#include "j/prim/polynomial_exact.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "j/interrupt.h"
#include "j/noun/exact.h"
#include "j/prim/atomic.h"

namespace j {

namespace {

using I = std::int64_t;

// Rational coefficients, lowest power first.
class QPoly {
public:
    explicit QPoly(std::size_t n) : m_c(n) { for (auto& c : m_c) c = std::make_unique<Mpq>(); }
    std::size_t size() const { return m_c.size(); }
    mpq_ptr operator[](std::size_t i) { return m_c[i]->v; }
    mpq_srcptr operator[](std::size_t i) const { return m_c[i]->v; }
    void dropLowest() { m_c.erase(m_c.begin()); }
    void grow(std::size_t n)
    {
        while (m_c.size() < n) m_c.push_back(std::make_unique<Mpq>());
    }

private:
    std::vector<std::unique_ptr<Mpq>> m_c;
};

// The value of c at r, exactly.
void evaluate(const QPoly& c, mpq_srcptr r, mpq_ptr out)
{
    mpq_set_ui(out, 0, 1);
    for (std::size_t k = c.size(); k-- > 0;) {
        mpq_mul(out, out, r);
        mpq_add(out, out, c[k]);
    }
}

// c divided by (y - r) where r is a root: the quotient, one degree lower.
QPoly deflate(const QPoly& c, mpq_srcptr r)
{
    std::size_t n = c.size() - 1;
    QPoly q(n);
    Mpq carry;
    mpq_set(carry, c[n]);
    for (std::size_t k = n; k-- > 0;) {
        mpq_set(q[k], carry);
        mpq_mul(carry, carry, r);
        mpq_add(carry, carry, c[k]);
    }
    return q;
}

// The roots of c in floating point (the caller's solver), to be tried as
// rationals.
std::vector<double> approximateRoots(const QPoly& c, const RootSolver& solve)
{
    std::vector<Complex> p(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) p[k] = mpq_get_d(c[k]);
    std::vector<double> out;
    for (Complex z : solve(p)) out.push_back(z.real());
    return out;
}

// The rational nearest v with denominator d (the lcm of the coefficients'
// denominators: a monic polynomial's rational roots have such denominators).
void nearestWith(double v, mpz_srcptr d, mpq_ptr out)
{
    Mpz n;
    mpz_set_d(n, std::nearbyint(v * mpz_get_d(d)));
    mpq_set_num(out, n);
    mpq_set_den(out, d);
    mpq_canonicalize(out);
}

Noun magnitudeOf(const Noun& e)
{
    if (exactSign(e) >= 0) return e;
    Mpq m;
    mpq_abs(m, QView(e));
    return rationalOf(m);
}

}  // namespace

Noun exactRoots(const Noun& y, const RootSolver& solve)
{
    Type t = y->type();
    if (t == Type::Complex || !isNumeric(t)) return Noun();
    Noun q = asNumeric(y, Type::Rational);
    std::size_t n = std::size_t(q->count());
    while (n > 0 && !q->data<Noun>()[n - 1]) --n;
    if (n < 2) return Noun();
    for (std::size_t k = 0; k < n; ++k)
        if (rationalInfinite(q->data<Noun>()[k])) return Noun();
    QPoly c(n);
    for (std::size_t k = 0; k < n; ++k)
        if (q->data<Noun>()[k]) mpq_set(c[k], QView(q->data<Noun>()[k]));
    std::size_t degree = n - 1;
    std::vector<Noun> roots;
    if (degree == 1) {
        // Linear: exact only for exact coefficients; integers give a float.
        if (!isExact(t)) return Noun();
        Mpq r;
        mpq_div(r, c[0], c[1]);
        mpq_neg(r, r);
        roots.push_back(rationalOf(r));
    } else {
        while (c.size() > 1 && mpq_sgn(c[0]) == 0) {
            roots.push_back(Noun());
            c.dropLowest();
        }
        if (c.size() > 1) {
            if (mpq_cmp_ui(c[c.size() - 1], 1, 1) != 0) return Noun();
            Mpz d;
            mpz_set_ui(d, 1);
            for (std::size_t k = 0; k < c.size(); ++k) mpz_lcm(d, d, mpq_denref(c[k]));
            Mpq r, v;
            while (c.size() > 1) {
                checkInterrupt();
                bool found = false;
                for (double a : approximateRoots(c, solve)) {
                    if (!std::isfinite(a)) continue;
                    nearestWith(a, d, r);
                    evaluate(c, r, v);
                    if (mpq_sgn(v.v) != 0) continue;
                    roots.push_back(rationalOf(r));
                    c = deflate(c, r);
                    found = true;
                    break;
                }
                if (!found) return Noun();
            }
        }
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Noun& a, const Noun& b) {
        Noun ma = magnitudeOf(a), mb = magnitudeOf(b);
        if (int m = exactCompare(Type::Rational, ma, mb)) return m > 0;
        return exactCompare(Type::Rational, a, b) > 0;
    });
    Noun out = makeList(Type::Rational, I(roots.size()));
    for (std::size_t i = 0; i < roots.size(); ++i) out.mut()->data<Noun>()[i] = roots[i];
    return out;
}

PolyForm polyForm(const Noun& x)
{
    const Noun* b = x->data<Noun>();
    if (x->rank() > 1) fail(ErrorCode::Rank);
    if (x->rank() == 1 && x->count() != 2) fail(ErrorCode::Length);
    PolyForm f{PolyForm::Roots, Noun(), x->rank() == 0 ? b[0] : b[1]};
    if (x->rank() == 1) {
        f.multiplier = b[0];
        if (f.multiplier->rank() != 0) fail(ErrorCode::Rank);
        if (f.list->rank() > 1) fail(ErrorCode::Rank);
    }
    for (const Noun& n : {f.multiplier, f.list})
        if (n && n->count() && !isNumeric(n->type())) fail(ErrorCode::Domain);
    if (f.list->rank() == 2 && !f.multiplier) {
        if (f.list->dim(1) != 2) fail(ErrorCode::Rank);
        f.kind = PolyForm::Exponents;
    } else if (f.list->rank() > 1) {
        fail(ErrorCode::Rank);
    }
    return f;
}

namespace {

// The type of a noun's numbers for the choice of exact arithmetic; empty
// nouns do not count.
Type numbersType(const Noun& n) { return !n || n->count() == 0 ? Type::Boolean : n->type(); }

std::vector<std::unique_ptr<Mpq>> rationals(const Noun& n)
{
    Noun q = asNumeric(n, Type::Rational);
    std::vector<std::unique_ptr<Mpq>> out;
    for (I i = 0; i < q->count(); ++i) {
        out.push_back(std::make_unique<Mpq>());
        const Noun& e = q->data<Noun>()[i];
        if (rationalInfinite(e)) fail(ErrorCode::Domain);
        if (e) mpq_set(out.back()->v, QView(e));
    }
    return out;
}

// The polynomial x at the rational v, exactly.
void valueAt(const Noun& x, mpq_srcptr v, mpq_ptr out)
{
    Mpq term;
    if (x->type() != Type::Boxed) {
        auto c = rationals(x);
        mpq_set_ui(out, 0, 1);
        for (std::size_t k = c.size(); k-- > 0;) {
            mpq_mul(out, out, v);
            mpq_add(out, out, c[k]->v);
        }
        return;
    }
    PolyForm f = polyForm(x);
    auto list = rationals(f.list);
    if (f.kind == PolyForm::Exponents) {
        mpq_set_ui(out, 0, 1);
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            mpq_srcptr e = list[i + 1]->v;
            if (mpq_sgn(e) < 0 || mpz_cmp_ui(mpq_denref(e), 1) != 0 || !mpz_fits_ulong_p(mpq_numref(e)))
                fail(ErrorCode::Domain);
            mpz_pow_ui(mpq_numref(term.v), mpq_numref(v), mpz_get_ui(mpq_numref(e)));
            mpz_pow_ui(mpq_denref(term.v), mpq_denref(v), mpz_get_ui(mpq_numref(e)));
            mpq_mul(term, term, list[i]->v);
            mpq_add(out, out, term);
        }
        return;
    }
    mpq_set_ui(out, 1, 1);
    if (f.multiplier) mpq_set(out, rationals(f.multiplier)[0]->v);
    for (auto& r : list) {
        mpq_sub(term, v, r->v);
        mpq_mul(out, out, term);
    }
}

Type boxedNumbersType(const Noun& x)
{
    PolyForm f = polyForm(x);
    return std::max(numbersType(f.multiplier), numbersType(f.list));
}

}  // namespace

Noun exactPolynomialAt(const Noun& x, const Noun& y)
{
    Type tx = x->type() == Type::Boxed ? boxedNumbersType(x) : numbersType(x);
    Type t = std::max(tx, numbersType(y));
    if (!isExact(t)) return Noun();
    // No coefficients: integer zeros.
    if (x->type() != Type::Boxed && x->count() == 0) {
        Noun zeros = makeNoun(Type::Integer, y->shape());
        std::fill_n(zeros.mut()->data<I>(), zeros->count(), I(0));
        return zeros;
    }
    Noun vs = asNumeric(y, Type::Rational);
    Noun r = makeNoun(Type::Rational, y->shape());
    Mpq v;
    for (I i = 0; i < vs->count(); ++i) {
        const Noun& e = vs->data<Noun>()[i];
        if (rationalInfinite(e)) return Noun();
        Mpq at;
        if (e) mpq_set(at, QView(e));
        valueAt(x, at, v);
        r.mut()->data<Noun>()[i] = rationalOf(v);
    }
    return t == Type::Extended ? toType(r, Type::Extended) : r;
}

Noun exactCoefficientsOfBoxed(const Noun& y)
{
    PolyForm f = polyForm(y);
    Type t = boxedNumbersType(y);
    if (t > Type::Rational) return Noun();
    if (f.kind == PolyForm::Exponents) {
        // Coefficients by exponent (the last of an exponent stands), in the
        // type of the table.
        auto list = rationals(f.list);
        QPoly c(0);
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            mpq_srcptr e = list[i + 1]->v;
            if (mpq_sgn(e) < 0 || mpz_cmp_ui(mpq_denref(e), 1) != 0 || !mpz_fits_slong_p(mpq_numref(e)))
                fail(ErrorCode::Domain);
            std::size_t k = std::size_t(mpz_get_si(mpq_numref(e)));
            if (k >= c.size()) c.grow(k + 1);
            mpq_set(c[k], list[i]->v);
        }
        Noun out = makeList(Type::Rational, I(c.size()));
        for (std::size_t k = 0; k < c.size(); ++k) out.mut()->data<Noun>()[k] = rationalOf(c[k]);
        return t == Type::Boolean ? toType(toType(out, Type::Integer), t) : toType(out, t);
    }
    auto roots = rationals(f.list);
    // */ (y - r): coefficients lowest power first.
    QPoly c(1);
    mpq_set_ui(c[0], 1, 1);
    if (f.multiplier) mpq_set(c[0], rationals(f.multiplier)[0]->v);
    Mpq step;
    for (auto& r : roots) {
        QPoly next(c.size() + 1);
        for (std::size_t k = 0; k < c.size(); ++k) {
            mpq_add(next[k + 1], next[k + 1], c[k]);
            mpq_mul(step, c[k], r->v);
            mpq_sub(next[k], next[k], step);
        }
        c = std::move(next);
    }
    Noun out = makeList(Type::Rational, I(c.size()));
    for (std::size_t k = 0; k < c.size(); ++k) out.mut()->data<Noun>()[k] = rationalOf(c[k]);
    return t <= Type::Extended ? toType(out, Type::Extended) : out;
}

}  // namespace j
