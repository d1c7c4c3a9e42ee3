# Which subsystem calls into which (targets are gamehost_<folder>). The core reaches the ordered
# registration list of gamehost_system, so it links the whole system.
gh_uses(ui gamehost_core gamehost_assets)
