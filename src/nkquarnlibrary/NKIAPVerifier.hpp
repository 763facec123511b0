#pragma once
// NKIAPVerifier: sends a purchased or restored store transaction with the
// store's proof of purchase to the receipt verification server, which answers
// whether it is genuine. The answer only feeds the revenue report; nothing is
// granted or withheld on its account.
//
// The server's addresses are build settings ("NKBuildSettings.json":
// "appleURL", "googleURL", "amazonURL"); the build's store flag in NKStore
// picks one. Only https addresses are used (and http on the loopback
// interface, for tests; nk::secureAddressFault).
#include <functional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKStoreBackend.hpp"

namespace NKIAPVerifier {

// (transaction, restore flag, the answer's `valid` (nil when it has none),
// error flag): called once, when the answer comes.
using Callback = std::function<void(const NKStoreBackend::Transaction&, bool restore, const nk::Value& valid,
                                    bool error)>;

// POSTs the form of the transaction. Stops with a message, before any
// request, when the address is missing or not secure, or when the proof of
// purchase cannot be read (a Google purchase without its JSON text, an Apple
// receipt that is not hexadecimal).
void verifyTransaction(const NKStoreBackend::Transaction& transaction, bool restore, Callback callback);

// The form text for a store ("apple", "google", "amazon"): the store's
// fields in their order, then "&state=purchasing" or "&state=restoring";
// every value percent-encoded.
std::string form(const std::string& store, const NKStoreBackend::Transaction& transaction, bool restore);

}  // namespace NKIAPVerifier
