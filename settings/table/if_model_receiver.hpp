#pragma once
// A screen that takes the settings store of whoever opens it.

#include <memory>

namespace settings {

class IFCellModel;

class IFModelReceiver {
public:
    virtual ~IFModelReceiver() = default;
    virtual void setModel(std::shared_ptr<IFCellModel> model) = 0;
};

}  // namespace settings
