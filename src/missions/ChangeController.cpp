/*
 * Each physics step with E held picks one of two transitions from the flags on the shared holder.
 * EnterCar and ExitCar then write those flags back: inCar is set for either vehicle, and inTruck
 * only adds that it is the truck. Without a live holder nothing happens.
 */
#include "missions/ChangeController.h"

#include "missions/Getter.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/packages/touch/TouchInput.h"

namespace br {
namespace {
void SetActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}
}  // namespace

void ChangeController::OnPhysicsStep() {
    if (!TouchInput::Get().GetKey("E")) return;
    Getter* g = Getter::instance();
    if (!g) return;
    if (g->inCar)
        ExitCar();
    else
        EnterCar();
}

// As a child of the vehicle the hidden character is carried along, so ExitCar, which only detaches
// it, lets it out wherever the vehicle has got to.
void ChangeController::GetInto(GameObject& vehicle, Component* controller) {
    if (GameObject* p = Player.get()) {
        p->transform().SetParent(&vehicle.transform(), true);
        p->SetActive(false);
    }
    SetActive(PlayerCanvas, false);
    SetActive(VehicleCamera, true);
    SetActive(VehicleCanvas, true);
    if (controller) controller->SetEnabled(true);
    if (minimap) minimap->SetTarget(&vehicle);
}

void ChangeController::EnterCar() {
    Getter* g = Getter::instance();
    if (!g) return;
    // The car wins when both vehicles are near.
    if (g->nearCar) {
        if (g->inCar || !Car) return;
        GetInto(*Car, CarController.get());
        g->inCar = true;
    } else if (g->nearTruck) {
        if (!Truck) return;
        GetInto(*Truck, TruckController.get());
        g->inTruck = true;
        g->inCar = true;
    }
}

void ChangeController::ExitCar() {
    Getter* g = Getter::instance();
    if (!g || !g->inCar) return;
    if (GameObject* p = Player.get()) {
        p->transform().SetParent(nullptr, true);
        if (minimap) minimap->SetTarget(p);
        p->SetActive(true);
    }
    SetActive(PlayerCanvas, true);
    SetActive(VehicleCamera, false);
    SetActive(VehicleCanvas, false);
    // Both controllers go off whichever vehicle was in use, so inTruck need not be asked.
    if (CarController) CarController->SetEnabled(false);
    if (TruckController) TruckController->SetEnabled(false);
    g->inTruck = false;
    g->inCar = false;
}

}  // namespace br
