// Bounds-checked containers. A bad index is reported ("err V[%d] ( %d , %d )"
// or "err L[%d] ( %d , %d )" with index, element count and element size) to
// the debug log and the report, ends the program through the quit flag, and
// the caller gets element 0 (or a fallback element kept for the purpose when
// there is none) so that it can go on until the frame loop stops.
#pragma once
#include <atomic>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <vector>

void ReportBadIndex(const char* kind, long long index, long long count, long long elemSize);

template <class T>
class cCheckedVector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    cCheckedVector() = default;
    cCheckedVector(const std::vector<T>& v) : std::vector<T>(v) {}
    cCheckedVector(std::vector<T>&& v) : std::vector<T>(std::move(v)) {}

    T& at(long long index) {
        if (index >= 0 && index < static_cast<long long>(this->size())) return (*this)[index];
        ReportBadIndex("V", index, static_cast<long long>(this->size()), sizeof(T));
        if (!this->empty()) return (*this)[0];
        return Fallback();
    }
    const T& at(long long index) const { return const_cast<cCheckedVector*>(this)->at(index); }

    // Sets every element through the checked access.
    void Fill(const T& value) {
        for (long long i = 0; i < static_cast<long long>(this->size()); ++i) at(i) = value;
    }

private:
    static T& Fallback() {
        static T fallback{};
        fallback = T{};
        return fallback;
    }
};

// A number no other list state has had: what a view built from a list
// compares to know that the list is still as it was.
inline uint64_t NextListStamp() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A list whose every insertion, removal and reordering through its own
// members gives it a new Stamp().
template <class T>
class cCheckedList : public std::list<T> {
    using Base = std::list<T>;

public:
    using Base::Base;
    cCheckedList() = default;
    cCheckedList(const cCheckedList& other) : Base(other) {}
    cCheckedList(cCheckedList&& other) noexcept : Base(std::move(other)) { other.Touch(); }
    cCheckedList& operator=(const cCheckedList& other) {
        Base::operator=(other);
        Touch();
        return *this;
    }
    cCheckedList& operator=(cCheckedList&& other) noexcept {
        Base::operator=(std::move(other));
        Touch();
        other.Touch();
        return *this;
    }

    uint64_t Stamp() const { return m_nStamp; }

    template <class... A>
    decltype(auto) emplace_back(A&&... a) {
        Touch();
        return Base::emplace_back(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) emplace_front(A&&... a) {
        Touch();
        return Base::emplace_front(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) emplace(A&&... a) {
        Touch();
        return Base::emplace(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) insert(A&&... a) {
        Touch();
        return Base::insert(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) erase(A&&... a) {
        Touch();
        return Base::erase(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) assign(A&&... a) {
        Touch();
        return Base::assign(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) resize(A&&... a) {
        Touch();
        return Base::resize(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) remove(A&&... a) {
        Touch();
        return Base::remove(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) remove_if(A&&... a) {
        Touch();
        return Base::remove_if(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) unique(A&&... a) {
        Touch();
        return Base::unique(std::forward<A>(a)...);
    }
    template <class... A>
    void sort(A&&... a) {
        Touch();
        Base::sort(std::forward<A>(a)...);
    }
    template <class L, class... A>
    void splice(typename Base::const_iterator pos, L&& other, A&&... a) {
        Touch();
        other.Touch();
        Base::splice(pos, std::forward<L>(other), std::forward<A>(a)...);
    }
    template <class L, class... A>
    void merge(L&& other, A&&... a) {
        Touch();
        other.Touch();
        Base::merge(std::forward<L>(other), std::forward<A>(a)...);
    }
    void push_back(const T& v) {
        Touch();
        Base::push_back(v);
    }
    void push_back(T&& v) {
        Touch();
        Base::push_back(std::move(v));
    }
    void push_front(const T& v) {
        Touch();
        Base::push_front(v);
    }
    void push_front(T&& v) {
        Touch();
        Base::push_front(std::move(v));
    }
    void pop_back() {
        Touch();
        Base::pop_back();
    }
    void pop_front() {
        Touch();
        Base::pop_front();
    }
    void clear() noexcept {
        Touch();
        Base::clear();
    }
    void reverse() noexcept {
        Touch();
        Base::reverse();
    }
    void swap(cCheckedList& other) noexcept {
        Touch();
        other.Touch();
        Base::swap(other);
    }
    void Touch() noexcept { m_nStamp = NextListStamp(); }

    T& at(long long index) {
        if (index >= 0 && index < static_cast<long long>(this->size())) {
            auto it = this->begin();
            std::advance(it, index);
            return *it;
        }
        ReportBadIndex("L", index, static_cast<long long>(this->size()), sizeof(T));
        static T fallback{};
        return fallback;
    }

    // Inserts a copy so that it becomes the element at index; any other index
    // (at or past the end, or negative) appends.
    void InsertAt(long long index, const T& value) {
        if (index == 0) {
            this->push_front(value);
        } else if (index > 0 && index < static_cast<long long>(this->size())) {
            auto it = this->begin();
            std::advance(it, index);
            this->insert(it, value);
        } else {
            this->push_back(value);
        }
    }

private:
    uint64_t m_nStamp = NextListStamp();
};
