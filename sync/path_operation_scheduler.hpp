#pragma once
// What a sync step tells the folder sync that scheduled it.

namespace syncing {

class PathOperation;

class PathOperationScheduler {
public:
    virtual ~PathOperationScheduler() = default;
    // Every scheduled step calls this once, when it finishes.
    virtual void pathOperationFinished(PathOperation& step) = 0;
    // Asks for one more complete pass once the scheduled steps are done.
    virtual void setNeedsCleanupSync(bool needsCleanupSync) = 0;
};

}  // namespace syncing
