#pragma once

namespace gh {

class Collider;

// A behaviour that wants to hear of trigger contacts on its object derives from this too. Physics
// tells every active and enabled receiver on the object of each collider of a contact, at the
// fixed step where the contact starts or ends.
class TriggerReceiver {
public:
    virtual ~TriggerReceiver() = default;
    // `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
};

}  // namespace gh
