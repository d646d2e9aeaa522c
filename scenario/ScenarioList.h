#pragma once

// A singly linked list that owns its items, kept in append order: the
// links of a location, the entries of a trigger set, a store's exchanges,
// a multiple-choice challenge's answers and an inventory's artifact names.
//
// First and Next walk the list with the list's own cursor (one walk at a
// time per list); range-for walks it without touching the cursor.

template <class T> class ScenarioListClass {
    struct Node {
        T *item;
        Node *next;
    };

public:
    ScenarioListClass() = default;
    ScenarioListClass(ScenarioListClass const &) = delete;
    ScenarioListClass &operator=(ScenarioListClass const &) = delete;
    ~ScenarioListClass() { Clear(); }

    // Takes ownership of the item and returns it.
    T *Append(T *item)
    {
        Node *node = new Node{item, nullptr};
        (tail_ ? tail_->next : head_) = node;
        tail_ = node;
        ++count_;
        return item;
    }

    T *First()
    {
        cursor_ = head_;
        return cursor_ ? cursor_->item : nullptr;
    }
    T *Next()
    {
        if (cursor_)
            cursor_ = cursor_->next;
        return cursor_ ? cursor_->item : nullptr;
    }

    int GetCount() const { return count_; }
    // The item at a position counted from 0; null outside the list.
    T *Get(int position) const
    {
        if (position < 0)
            return nullptr;
        for (Node *node = head_; node; node = node->next)
            if (position-- == 0)
                return node->item;
        return nullptr;
    }

    void Clear()
    {
        while (head_) {
            Node *next = head_->next;
            delete head_->item;
            delete head_;
            head_ = next;
        }
        tail_ = cursor_ = nullptr;
        count_ = 0;
    }

    class Iterator {
    public:
        explicit Iterator(Node *node) : node_(node) {}
        T *operator*() const { return node_->item; }
        Iterator &operator++()
        {
            node_ = node_->next;
            return *this;
        }
        bool operator!=(Iterator const &other) const { return node_ != other.node_; }

    private:
        Node *node_;
    };
    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    Node *head_ = nullptr;
    Node *tail_ = nullptr;
    Node *cursor_ = nullptr;
    int count_ = 0;
};
