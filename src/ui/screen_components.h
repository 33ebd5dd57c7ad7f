#pragma once
// Template loaders for the screens' own components, so layouts can carry them:
//   EventNew   agepanel (path to the notice panel), camera (path to an object with a UICamera)
//   RayNew     (no fields; works on the UICamera of its own object)
void RegisterScreenComponents();
