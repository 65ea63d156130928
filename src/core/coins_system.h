#pragma once
#include <string>
#include <string_view>

#include "host/core/object.h"
#include "core/listener_list.h"

// The coin balance. The balance itself is the player data key "num_coins"; this component keeps no
// copy, it only writes the key and tells the subscribed screens. Lives on the game manager's object.
class CoinsSystem : public host::Component {
public:
    // Gets the new balance after every change.
    ListenerList<int> onCoinsUpdated;

    static int Balance();
    // balance += amount; written and notified.
    void BuyCoins(int amount);
    // balance = max(0, balance - amount); written and notified. Callers check the price first.
    void SpendCoins(int amount);

    int Subscribe(ListenerList<int>::Listener listener) {
        return onCoinsUpdated.Subscribe(std::move(listener));
    }
    void Unsubscribe(int id) { onCoinsUpdated.Unsubscribe(id); }
};

// The balance format: digits grouped in threes by `separator`, no decimals ("12,345").
std::string FormatBalance(long long value, std::string_view separator);
// The same with the device's group separator (UTF-8; "," when the locale gives none).
std::string FormatBalance(long long value);
std::string DeviceGroupSeparator();
