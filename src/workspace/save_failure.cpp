/*
 * Sorts a caught save error into a SaveFailure by rethrowing it and letting the catch clauses
 * match its type; a null pointer, which must not be rethrown, and unmatched types give other.
 */
#include "workspace/save_failure.h"

#include "model/errors.h"

namespace notara {

SaveFailure classifySaveFailure(const std::exception_ptr& error) {
    if (!error) {
        return SaveFailure::other;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ChangedElsewhereError&) {
        return SaveFailure::anotherCopy;
    } catch (const StoreFullError&) {
        return SaveFailure::diskFull;
    } catch (const ReadOnlyStoreError&) {
        return SaveFailure::readOnly;
    } catch (const DamagedStoreError&) {
        return SaveFailure::damaged;
    } catch (...) {
        return SaveFailure::other;
    }
}

} // namespace notara
