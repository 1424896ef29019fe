#pragma once
// Brackets a scope with a tree's beginChangingSections / endChangingSections,
// also when the scope is left by an exception. Nothing for a null tree.

#include "model/tree.hpp"

namespace model {

class ChangeBatch {
public:
    explicit ChangeBatch(Tree* tree) : tree_(tree) {
        if (tree_) tree_->beginChangingSections();
    }
    ~ChangeBatch() {
        if (tree_) tree_->endChangingSections();
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    Tree* tree_;
};

}  // namespace model
